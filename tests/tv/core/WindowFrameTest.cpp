// The active window's double frame: it stays while a menu or a message box runs over the
// window, and gives way only to another modal window.
#include "ShellApp.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/MessageBox.h"
#include "tv/Window.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint16_t cmAskBox = 130;
constexpr std::uint16_t cmOpenWindow = 131;

class FrameApp : public tvtest::ShellApp {
public:
    FrameApp(pc::Screen& screen, pc::Clock& clock) : tvtest::ShellApp(screen, clock) {
        work = GetDesktop()->Insert(std::make_unique<tv::Window>(tv::Rect{1, 1, 30, 10}, "Prace"));
    }
    void HandleEvent(tv::Event& event) override {
        if (event.IsCommand(cmAskBox)) {
            event.Clear();
            tv::MessageBox(*this, tv::BoxKind::Information, "\x03Otazka", tv::BoxButton::OK);
            return;
        }
        if (event.IsCommand(cmOpenWindow)) {
            event.Clear();
            tv::Dialog other(tv::Rect{40, 5, 70, 15}, "Jine");
            ExecView(other);
            return;
        }
        tvtest::ShellApp::HandleEvent(event);
    }
    tv::Window* work;
};

TEST(WindowFrame, StaysDoubleUnderMenusAndBoxesOnlyAnotherModalWindowMakesItPassive) {
    tv::testing::Harness h;
    FrameApp app(h.Screen(), h.Clock());
    h.Attach(app);
    // The work window's top-left corner on the screen (desktop row 1 is screen row 2).
    const auto corner = [&] { return h.Glyph(1, 2); };
    h.Then([&] {
        EXPECT_EQ(corner(), U'\u2554') << h.Text();
        h.Key(0x2000); // Alt+D opens the Data menu
    });
    h.Then([&] {
        EXPECT_NE(h.FindRow("Programovani"), -1);
        EXPECT_EQ(corner(), U'\u2554') << "under a menu\n" << h.Text();
        h.Key(tv::kbEsc);
    });
    h.Then([&] { app.PutEvent(tv::Event::Command(cmAskBox)); });
    h.Then([&] {
        EXPECT_NE(h.FindRow("Otazka"), -1);
        EXPECT_EQ(corner(), U'\u2554') << "under a message box\n" << h.Text();
        h.Key(tv::kbEnter);
    });
    h.Then([&] { app.PutEvent(tv::Event::Command(cmOpenWindow)); });
    h.Then([&] {
        EXPECT_NE(h.FindRow("Jine"), -1);
        EXPECT_EQ(corner(), U'\u250C') << "behind another modal window\n" << h.Text();
        EXPECT_EQ(h.Glyph(40, 5), U'\u2554') << "the modal window is the active one";
        app.PutEvent(tv::Event::Command(cmAskBox));
    });
    h.Then([&] {
        EXPECT_EQ(corner(), U'\u250C') << "a box over the modal window changes nothing behind";
        EXPECT_EQ(h.Glyph(40, 5), U'\u2554') << "the modal window keeps its frame\n" << h.Text();
        h.Key(tv::kbEnter);
        h.Key(tv::kbEsc);
    });
    h.Then([&] { EXPECT_EQ(corner(), U'\u2554') << h.Text(); });
    h.Run();
}

} // namespace
