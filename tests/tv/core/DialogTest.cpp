// Dialogs and windows: Tab order, label hot keys, Esc, Enter and the default button, the close
// mark, and the window commands.
#include "tv/Dialog.h"

#include "ShellApp.h"
#include "tv/Button.h"
#include "tv/Cluster.h"
#include "tv/Desktop.h"
#include "tv/InputLine.h"
#include "tv/Label.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// A dialog laid out like a settings dialog, remembering the commands it saw.
class SampleDialog : public tv::Dialog {
public:
    SampleDialog() : tv::Dialog(tv::Rect{2, 2, 61, 14}, "Nastaveni") {
        options = Insert(std::make_unique<tv::CheckBoxes>(
            tv::Rect{2, 2, 30, 4}, std::vector<std::string>{"Overovat", "Verifikovat"}));
        Insert(std::make_unique<tv::Label>(tv::Rect{2, 1, 30, 2}, "~P~rogramovani", options));
        count = Insert(std::make_unique<tv::InputLine>(tv::Rect{15, 5, 23, 6}, 5));
        Insert(std::make_unique<tv::Label>(tv::Rect{2, 5, 30, 6}, "Pr~o~gramovat          cipu",
                                           count));
        port = Insert(std::make_unique<tv::RadioButtons>(
            tv::Rect{12, 7, 56, 8}, std::vector<std::string>{"LPT1", "LPT2", "LPT3"}));
        Insert(std::make_unique<tv::Label>(tv::Rect{2, 7, 11, 8}, "~V~/V Port", port));
        ok = Insert(std::make_unique<tv::Button>(tv::Rect{2, 9, 20, 11}, "O~K~", tv::cmOK, true));
        cancel =
            Insert(std::make_unique<tv::Button>(tv::Rect{38, 9, 56, 11}, "~Z~rusit", tv::cmCancel));
    }
    void HandleEvent(tv::Event& event) override {
        if (event.what == tv::EventKind::Command) {
            seen.push_back(event.command);
        }
        tv::Dialog::HandleEvent(event);
    }

    tv::CheckBoxes* options;
    tv::InputLine* count;
    tv::RadioButtons* port;
    tv::Button* ok;
    tv::Button* cancel;
    std::vector<std::uint16_t> seen;
};

class DialogTest : public ::testing::Test {
protected:
    tv::testing::Harness h;
    tvtest::ShellApp app{h.Screen(), h.Clock()};
    SampleDialog dialog;
    void SetUp() override { h.Attach(app); }
};

TEST_F(DialogTest, TabVisitsControlsInInsertionOrderAndWraps) {
    EXPECT_EQ(dialog.Current(), dialog.options) << "first control selected when built";
    std::vector<tv::View*> visited;
    const std::vector<std::uint16_t> keys = {tv::kbTab, tv::kbTab, tv::kbTab,     tv::kbTab,
                                             tv::kbTab, tv::kbTab, tv::kbShiftTab};
    h.Key(keys[0]);
    for (std::size_t i = 1; i <= keys.size(); ++i) {
        h.Then([&, i] {
            visited.push_back(dialog.Current());
            if (i < keys.size()) {
                h.Key(keys[i]);
            }
        });
    }
    h.Exec(dialog);
    const std::vector<tv::View*> expected = {dialog.count,  dialog.port,    dialog.ok,
                                             dialog.cancel, dialog.options, dialog.count,
                                             dialog.options};
    EXPECT_EQ(visited, expected);
}

TEST_F(DialogTest, LabelHotKeyAndClickSelectTheirControl) {
    h.Key(0x1800); // Alt+O: the chip-count line
    h.Then([&] {
        EXPECT_EQ(dialog.Current(), dialog.count);
        // The focused control's label is lit (label colour 2 = dialog colour 8 = entry 39).
        const int row = h.FindRow("Programovat");
        const int x = h.FindInRow(row, "Programovat");
        EXPECT_EQ(h.Attr(x, row), app.PaletteInUse()[38]);
        h.Key(0x2F00); // Alt+V: the port buttons
    });
    h.Then([&] {
        EXPECT_EQ(dialog.Current(), dialog.port);
        const int row = h.FindRow("rogramovani");
        h.Click(h.FindInRow(row, "rogramovani"), row);
    });
    h.Then([&] { EXPECT_EQ(dialog.Current(), dialog.options); });
    h.Exec(dialog);
}

TEST_F(DialogTest, InputLineSitsInTheGapOfItsLabel) {
    dialog.count->SetText("12");
    h.Then([&] {
        const int row = h.FindRow("Programovat");
        ASSERT_NE(row, -1);
        EXPECT_NE(h.FindInRow(row, "cipu"), -1) << h.Row(row);
        // Columns 15..22 of the dialog belong to the input line, drawn in its colours.
        const int lineX = 2 + 15;
        const int lineY = 2 + 5;
        EXPECT_EQ(row, lineY);
        EXPECT_EQ(h.Glyph(lineX + 1, lineY), U'1');
        EXPECT_EQ(h.Attr(lineX, lineY), app.PaletteInUse()[50 - 1]);
    });
    h.Exec(dialog);
}

struct EndCase {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::uint16_t result;
};

class DialogEndTest : public DialogTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(DialogEndTest, EndsWithTheCommand) {
    for (std::uint16_t key : GetParam().keys) {
        h.Key(key);
    }
    EXPECT_EQ(h.Exec(dialog), GetParam().result);
    EXPECT_FALSE(h.EndedByScript());
    ASSERT_FALSE(dialog.seen.empty()) << "the dialog's handler saw the ending command";
    EXPECT_EQ(dialog.seen.back(), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogEndTest,
    ::testing::Values(EndCase{"EscCancels", {tv::kbEsc}, tv::cmCancel},
                      EndCase{"EnterInInputLinePressesDefault", {tv::kbTab, tv::kbEnter}, tv::cmOK},
                      EndCase{"EnterOnFocusedButtonPressesIt",
                              {tv::kbTab, tv::kbTab, tv::kbTab, tv::kbTab, tv::kbEnter},
                              tv::cmCancel},
                      EndCase{"AltHotLetterPressesButton", {0x2C00}, tv::cmCancel},
                      EndCase{"PlainHotLetterWhenFocusedControlLeavesIt", {'k'}, tv::cmOK},
                      EndCase{"SpaceOnButton", {tv::kbShiftTab, tv::kbSpace}, tv::cmCancel}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(DialogTest, PlainLetterIsTypedIntoAFocusedInputLine) {
    h.Key(tv::kbTab);
    h.Key('k');
    h.Key(tv::kbEsc);
    EXPECT_EQ(h.Exec(dialog), tv::cmCancel);
    EXPECT_EQ(dialog.count->Text(), "k");
}

TEST_F(DialogTest, CloseMarkEndsTheRunWithCancelAfterTheDialogSawClose) {
    h.Click(2 + 3, 2); // "[■]" of the dialog at (2,2) on the screen
    EXPECT_EQ(h.Exec(dialog), tv::cmCancel);
    EXPECT_EQ(dialog.seen.front(), tv::cmClose);
}

TEST_F(DialogTest, DisabledCommandDisablesItsButton) {
    app.DisableCommand(tv::cmOK);
    h.Key(0x2500); // Alt+K
    h.Key(tv::kbEnter);
    h.Then([&] {
        const int row = h.FindRow("OK");
        EXPECT_EQ(h.Attr(h.FindInRow(row, "OK"), row), app.PaletteInUse()[44 - 1]);
        h.Key(tv::kbEsc);
    });
    EXPECT_EQ(h.Exec(dialog), tv::cmCancel);
}

// A window of the desktop that a program runs modally now and then (a step prompt) and whose
// close mark it refuses.
class MonitorWindow : public tv::Dialog {
public:
    MonitorWindow() : tv::Dialog(tv::Rect{2, 2, 40, 10}, "Inicializace") {
        Insert(std::make_unique<tv::Button>(tv::Rect{2, 5, 15, 7}, "O~K~", tv::cmOK, true));
    }
    void HandleEvent(tv::Event& event) override {
        if (event.IsCommand(tv::cmClose) && event.infoPtr == this) {
            event.Clear();
            return;
        }
        tv::Dialog::HandleEvent(event);
    }
};

TEST_F(DialogTest, DesktopWindowRunsModallyInPlaceWithItsTitleReplaced) {
    tv::Desktop& desk = *app.GetDesktop();
    auto* monitor = desk.Insert(std::make_unique<MonitorWindow>());
    monitor->SetTitle("Cteni z ATMELu");
    h.Then([&] {
        EXPECT_NE(h.FindInRow(3, " Cteni z ATMELu "), -1) << h.Row(3);
        EXPECT_EQ(h.FindRow("Inicializace"), -1);
        h.Click(2 + 3, 3); // its close mark: refused
    });
    h.Then([&] {
        EXPECT_NE(h.FindRow("Cteni z ATMELu"), -1);
        h.Key(tv::kbEnter);
    });
    EXPECT_EQ(h.Exec(*monitor, &desk), tv::cmOK);
    EXPECT_EQ(monitor->Owner(), &desk) << "still on the desktop after the run";
    monitor->SetTitle("Vypnuti programatoru");
    h.Then([&] { EXPECT_NE(h.FindRow(" Vypnuti programatoru "), -1); });
    h.Run();
}

TEST_F(DialogTest, WindowCommandsZoomNextAndClose) {
    tv::Desktop& desk = *app.GetDesktop();
    auto* first = desk.Insert(std::make_unique<tv::Window>(tv::Rect{1, 1, 30, 10}, "Prvni"));
    auto* second = desk.Insert(std::make_unique<tv::Window>(tv::Rect{10, 5, 40, 15}, "Druhe"));
    second->Select();
    h.Key(tv::kbF5);
    h.Then([&] {
        EXPECT_EQ(second->Bounds(), desk.Extent());
        h.Key(tv::kbF5);
    });
    h.Then([&] {
        EXPECT_EQ(second->Bounds(), (tv::Rect{10, 5, 40, 15}));
        // Its shadow: two columns right of it are dark.
        EXPECT_EQ(h.Attr(40, 7), 0x08);
        EXPECT_EQ(h.Attr(41, 7), 0x08);
        h.Key(tv::kbF6);
    });
    h.Then([&] {
        EXPECT_EQ(desk.Current(), first);
        EXPECT_NE(h.FindInRow(2, "Prvni"), -1) << "brought to the front";
        h.Key(tv::kbAltF3);
    });
    h.Then([&] {
        EXPECT_EQ(desk.Children().size(), 1u);
        EXPECT_EQ(desk.Current(), second);
        EXPECT_EQ(h.FindRow("Prvni"), -1);
    });
    h.Run();
}

TEST_F(DialogTest, AltNumberSelectsTheNumberedWindow) {
    tv::Desktop& desk = *app.GetDesktop();
    auto* one = desk.Insert(std::make_unique<tv::Window>(tv::Rect{1, 1, 30, 10}, "Jedna", 1));
    desk.Insert(std::make_unique<tv::Window>(tv::Rect{10, 5, 40, 15}, "Dve", 2));
    desk.SetCurrent(desk.Children().back());
    h.Key(0x7800); // Alt+1
    h.Then([&] {
        EXPECT_EQ(desk.Current(), one);
        EXPECT_EQ(h.Glyph(1 + 29 - 2 - 3 - 2, 2), U'1') << h.Row(2);
    });
    h.Run();
}

TEST_F(DialogTest, ResizeCommandMovesAndGrowsByKeyboard) {
    tv::Desktop& desk = *app.GetDesktop();
    auto* w = desk.Insert(std::make_unique<tv::Window>(tv::Rect{5, 5, 25, 12}, "Okno"));
    app.PutEvent(tv::Event::Command(tv::cmResize));
    h.Keys({tv::kbRight, tv::kbRight, tv::kbDown});
    h.Key(tv::kbRight, pc::kShiftLeft);
    h.Key(tv::kbEnter);
    h.Then([&] {
        EXPECT_EQ(w->Bounds(), (tv::Rect{7, 6, 28, 13}));
        app.PutEvent(tv::Event::Command(tv::cmResize));
        h.Keys({tv::kbLeft, tv::kbEsc});
    });
    h.Then([&] { EXPECT_EQ(w->Bounds(), (tv::Rect{7, 6, 28, 13})) << "Esc restores"; });
    h.Run();
}

} // namespace
