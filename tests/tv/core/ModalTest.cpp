// Nested modal runs: a message box inside a dialog inside a command handler inside the main
// loop, with the idle step (the clock view) running in every one of them.
#include "ShellApp.h"
#include "tv/Button.h"
#include "tv/ClockView.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/InputLine.h"
#include "tv/Label.h"
#include "tv/MessageBox.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t cmAsk = 120;
constexpr std::uint16_t cmRunDialog = 121;

// Opens a dialog on command 121; its "~P~tat" button asks a question in a nested box.
class NestingApp : public tvtest::ShellApp {
public:
    NestingApp(pc::Screen& screen, pc::Clock& clock) : tvtest::ShellApp(screen, clock) {
        const tv::Rect all = Extent();
        clockView =
            Insert(std::make_unique<tv::ClockView>(tv::Rect{all.b.x - 10, 0, all.b.x, 1}, Clock()));
        heapView = Insert(std::make_unique<tv::HeapView>(tv::Rect{all.b.x - 22, 0, all.b.x - 12, 1},
                                                         [this] { return freeBytes; }));
    }
    void Idle() override {
        tvtest::ShellApp::Idle();
        ++idleCalls;
        clockView->Update();
        heapView->Update();
    }
    void HandleEvent(tv::Event& event) override {
        if (event.IsCommand(cmRunDialog)) {
            event.Clear();
            AskingDialog dialog(*this);
            dialogResult = ExecView(dialog);
            return;
        }
        tvtest::ShellApp::HandleEvent(event);
    }

    class AskingDialog : public tv::Dialog {
    public:
        explicit AskingDialog(NestingApp& app)
            : tv::Dialog(tv::Rect{5, 3, 45, 12}, "Dotaz"), app_(app) {
            Insert(std::make_unique<tv::Button>(tv::Rect{2, 5, 14, 7}, "~P~tat", cmAsk, true));
        }
        void HandleEvent(tv::Event& event) override {
            if (event.IsCommand(cmAsk)) {
                event.Clear();
                app_.boxResult = tv::MessageBox(app_, tv::BoxKind::Confirmation, "\x03Opravdu?",
                                                tv::BoxButton::Yes | tv::BoxButton::No);
                return;
            }
            tv::Dialog::HandleEvent(event);
        }

    private:
        NestingApp& app_;
    };

    tv::ClockView* clockView;
    tv::HeapView* heapView;
    std::uint64_t freeBytes = 123456;
    int idleCalls = 0;
    std::uint16_t dialogResult = 0;
    std::uint16_t boxResult = 0;
};

TEST(ModalTest, IdleStepKeepsRunningInNestedModalLoops) {
    tv::testing::Harness h;
    h.Clock().SetTimeOfDay(pc::TimeOfDay{9, 59, 58, 0});
    NestingApp app(h.Screen(), h.Clock());
    h.Attach(app);
    app.PutEvent(tv::Event::Command(cmRunDialog));
    h.Key(tv::kbEnter); // presses "Ptat": the box opens inside the dialog
    int idleBefore = 0;
    h.Then([&] {
        ASSERT_NE(h.FindRow("Opravdu?"), -1) << h.Text();
        EXPECT_EQ(h.Cells(70, 0, 10), "09:59:58  ");
        EXPECT_EQ(h.Cells(58, 0, 10), "    123456");
        idleBefore = app.idleCalls;
        // Time passes while the box waits for an answer.
        h.Clock().AdvanceMicros(2'500'000);
        app.freeBytes = 99;
    });
    h.Then([&] {
        EXPECT_GT(app.idleCalls, idleBefore);
        EXPECT_EQ(h.Cells(70, 0, 10), "10:00:00  ") << "the clock ran during the box";
        EXPECT_EQ(h.Cells(58, 0, 10), "        99");
        h.Key(0x3100); // Alt+N answers the box
    });
    h.Then([&] {
        EXPECT_EQ(app.boxResult, tv::cmNo);
        EXPECT_EQ(h.FindRow("Opravdu?"), -1);
        EXPECT_NE(h.FindRow("Dotaz"), -1) << "back in the dialog";
        h.Key(tv::kbEsc);
    });
    h.Then([&] {
        EXPECT_EQ(app.dialogResult, tv::cmCancel);
        EXPECT_EQ(h.FindRow("Dotaz"), -1);
        h.Key(tv::kbAltX);
    });
    EXPECT_EQ(h.Run(), tv::cmQuit);
}

TEST(ModalTest, TerminationUnwindsEveryLoop) {
    tv::testing::Harness h;
    NestingApp app(h.Screen(), h.Clock());
    h.Attach(app);
    app.PutEvent(tv::Event::Command(cmRunDialog));
    h.Key(tv::kbEnter);
    h.Then([&] { ASSERT_NE(h.FindRow("Opravdu?"), -1); }); // then the script runs out
    EXPECT_EQ(h.Run(), tv::cmCancel);
    EXPECT_TRUE(h.EndedByScript());
    EXPECT_EQ(app.boxResult, tv::cmCancel);
    EXPECT_EQ(app.dialogResult, tv::cmCancel);
}

TEST(ModalTest, QueuedKeyAndCommandWithInformationWordReachTheApplication) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    struct Probe : tv::View {
        using tv::View::View;
        void HandleEvent(tv::Event& e) override {
            if (e.what == tv::EventKind::Command && e.command == 200) {
                word = e.infoWord;
            }
        }
        std::intptr_t word = 0;
    };
    auto* probe = app.GetDesktop()->Insert(std::make_unique<Probe>(tv::Rect{0, 0, 1, 1}));
    probe->SetOption(tv::Option::Selectable, true);
    probe->Select();
    app.PutEvent(tv::Event::Command(200, 1));
    app.PutEvent(tv::Event::Key(0x2000)); // Alt+D pulls "Data" down
    h.Then([&] {
        EXPECT_EQ(probe->word, 1);
        EXPECT_NE(h.FindRow("Programovani"), -1);
        h.Key(tv::kbEsc);
    });
    h.Run();
}

// Sees every help command (F1 on the status line) any loop fetches, with the help context in
// force at that moment, and keeps it from the views (as a program opens its help window there).
class HelpRequestApp : public tvtest::ShellApp {
public:
    using tvtest::ShellApp::ShellApp;
    void GetEvent(tv::Event& event) override {
        tvtest::ShellApp::GetEvent(event);
        if (event.IsCommand(tv::cmHelp)) {
            contexts.push_back(CurrentHelpContext());
            event.Clear();
        }
    }
    std::vector<std::uint16_t> contexts;
};

TEST(ModalTest, DerivedEventFetchSeesKeysOfADialogWithTheFocusedViewsHelpContext) {
    tv::testing::Harness h;
    HelpRequestApp app(h.Screen(), h.Clock());
    h.Attach(app);
    app.SetHelpCtx(7);
    tv::Dialog dialog(tv::Rect{5, 3, 45, 12}, "Nastaveni");
    dialog.SetHelpCtx(25);
    auto* line = dialog.Insert(std::make_unique<tv::InputLine>(tv::Rect{2, 2, 20, 3}, 9));
    line->SetHelpCtx(50);
    dialog.Insert(std::make_unique<tv::Button>(tv::Rect{2, 5, 14, 7}, "O~K~", tv::cmOK));
    // The focused line's context, then the button's none gives the dialog's; the application's
    // own once the dialog has ended.
    h.Keys({tv::kbF1, tv::kbTab, tv::kbF1, tv::kbEsc});
    EXPECT_EQ(h.Exec(dialog), tv::cmCancel);
    h.Key(tv::kbF1);
    h.Run();
    EXPECT_EQ(app.contexts, (std::vector<std::uint16_t>{50, 25, 7}));
}

// A dialog that keeps the commands it is given.
class CommandDialog : public tv::Dialog {
public:
    CommandDialog() : tv::Dialog(tv::Rect{5, 3, 45, 12}, "Nastaveni") {}
    void HandleEvent(tv::Event& event) override {
        if (event.what == tv::EventKind::Command && event.command != tv::cmCancel) {
            commands.push_back(event.command);
            event.Clear();
            return;
        }
        tv::Dialog::HandleEvent(event);
    }
    std::vector<std::uint16_t> commands;
};

TEST(ModalTest, HotLetterOfTheModalDialogWinsOverAHiddenStatusKey) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    CommandDialog dialog;
    auto* first = dialog.Insert(std::make_unique<tv::InputLine>(tv::Rect{2, 2, 20, 3}, 9));
    auto* port = dialog.Insert(std::make_unique<tv::InputLine>(tv::Rect{12, 4, 20, 5}, 9));
    dialog.Insert(std::make_unique<tv::Label>(tv::Rect{2, 4, 11, 5}, "Pro~x~y", port));
    // Alt+X is the status line's hidden quit key; here the label takes it. Alt+F3, hidden too,
    // is taken by no control: it still gives its command, as does the shown F1.
    h.Key(tv::kbAltX);
    h.Then([&] {
        EXPECT_TRUE(port->Focused());
        EXPECT_FALSE(first->Focused());
        h.Keys({tv::kbAltF3, tv::kbF1, tv::kbEsc});
    });
    EXPECT_EQ(h.Exec(dialog), tv::cmCancel);
    EXPECT_EQ(dialog.commands, (std::vector<std::uint16_t>{tv::cmClose, tv::cmHelp}));

    // Without a dialog under way the hidden key gives its command as before.
    h.Key(tv::kbAltX);
    EXPECT_EQ(h.Run(), tv::cmQuit);
}

} // namespace
