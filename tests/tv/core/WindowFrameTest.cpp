// The active window's double frame: it stays while a menu or a message box runs over the
// window, and gives way only to another modal window. Window shadows, which a monochrome screen
// cannot show.
#include "ShellApp.h"
#include "tv/Button.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/MessageBox.h"
#include "tv/Window.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>
#include <optional>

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

// A window whose bottom shadow falls across a button of the dialog behind it (as a box over the
// port monitor does). In colour the shadow darkens the cells and keeps their glyphs; a
// monochrome screen can only hide them, which would leave the button's edges standing as two
// bare blocks, so there the button is drawn whole and no cell takes the shadow's colour.
TEST(WindowShadow, DarkensInColourAndIsLeftOutOnMonochromeScreens) {
    struct Case {
        const char* what;
        bool colourScreen;
        std::optional<std::uint16_t> mode; // set after start-up; none: the mode the screen gives
        bool shadow;
    };
    const Case cases[] = {
        {"colour terminal, colour mode", true, std::nullopt, true},
        {"colour terminal, black-and-white mode", true, tv::smBW80, true},
        {"colour terminal, Laptop mode", true, tv::smMono, false},
        {"monochrome terminal, its own mode", false, std::nullopt, false},
        {"monochrome terminal, colour mode", false, tv::smCO80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::testing::Harness h(80, 25, c.colourScreen);
        tvtest::ShellApp app(h.Screen(), h.Clock());
        h.Attach(app);
        if (c.mode) {
            app.SetScreenMode(*c.mode);
        }
        tv::Desktop& desk = *app.GetDesktop();
        auto* behind = desk.Insert(std::make_unique<tv::Dialog>(tv::Rect{2, 2, 50, 12}, "Zpet"));
        behind->Insert(std::make_unique<tv::Button>(tv::Rect{2, 5, 30, 7}, "Zrusit", tv::cmCancel));
        desk.Insert(std::make_unique<tv::Window>(tv::Rect{5, 1, 40, 7}, "Navrch"));
        // The button's face: desktop row 7 (screen row 8), columns 4 to 30; the shadow's row
        // starts at column 7.
        constexpr int row = 8;
        h.Then([&] {
            EXPECT_NE(h.FindInRow(row, "Zrusit"), -1) << h.Text();
            const std::uint8_t face = h.Attr(4, row);
            EXPECT_NE(face, 0x08);
            for (int x = 7; x < 30; ++x) {
                EXPECT_EQ(h.Attr(x, row), c.shadow ? 0x08 : face) << "column " << x;
            }
            if (!c.shadow) {
                EXPECT_EQ(h.Attr(40, 5), h.Attr(45, 5)) << "the paper beside the window";
            }
        });
        h.Run();
    }
}

} // namespace
