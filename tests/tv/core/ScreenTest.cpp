// Screen modes, palettes, the colour mapping through owners, and redrawing at a new size.
#include "ShellApp.h"
#include "tv/ClockView.h"
#include "tv/Desktop.h"
#include "tv/Dialog.h"
#include "tv/MessageBox.h"
#include "tv/StaticText.h"
#include "tv/Window.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

struct ModeCase {
    std::uint16_t mode;
    std::uint16_t inForce;
    tv::PaletteKind palette;
    int rows;
    pc::ScreenLook look;
};

class ScreenModeTest : public ::testing::TestWithParam<ModeCase> {};

TEST_P(ScreenModeTest, ChoosesPaletteAndRowsAndLaysOutAgain) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    const int invalidations = h.Screen().InvalidateCount();
    app.SetScreenMode(GetParam().mode);
    EXPECT_EQ(app.ScreenMode(), GetParam().inForce);
    EXPECT_EQ(&app.PaletteInUse(), &app.AllPalettes().Of(GetParam().palette));
    EXPECT_EQ(h.Screen().Look(), GetParam().look);
    EXPECT_GT(h.Screen().InvalidateCount(), invalidations) << "everything is redrawn";
    h.Then([&] {
        const int rows = GetParam().rows;
        EXPECT_EQ(h.Height(), rows);
        EXPECT_NE(h.Row(rows - 1).find("F1 Napoveda"), std::string::npos);
        EXPECT_EQ(app.GetDesktop()->Bounds(), (tv::Rect{0, 1, 80, rows - 1}));
        // The desktop is drawn in entry 1 of the palette of the mode.
        EXPECT_EQ(h.Attr(40, rows / 2), tv::StandardPalette(GetParam().palette)[0]);
    });
    h.Run();
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenModeTest,
    ::testing::Values(
        ModeCase{0x0003, 0x0003, tv::PaletteKind::Colour, 25, pc::ScreenLook::Colour},
        ModeCase{0x0002, 0x0002, tv::PaletteKind::BlackWhite, 25, pc::ScreenLook::Greys},
        ModeCase{0x0007, 0x0007, tv::PaletteKind::Monochrome, 25, pc::ScreenLook::Monochrome},
        ModeCase{0x0103, 0x0103, tv::PaletteKind::Colour, 50, pc::ScreenLook::Colour},
        ModeCase{0x0107, 0x0107, tv::PaletteKind::Monochrome, 50, pc::ScreenLook::Monochrome},
        ModeCase{0x0005, 0x0003, tv::PaletteKind::Colour, 25, pc::ScreenLook::Colour},
        ModeCase{0x0105, 0x0003, tv::PaletteKind::Colour, 25, pc::ScreenLook::Colour}));

TEST(ScreenTest, TerminalThatCannotResizeKeepsItsSize) {
    tv::testing::Harness h;
    h.Screen().AllowRowChanges(false);
    tvtest::ShellApp app(h.Screen(), h.Clock());
    app.SetScreenMode(0x0103);
    EXPECT_EQ(app.ScreenMode(), 0x0003) << "the small font's lines are not in force";
    EXPECT_EQ(app.Size(), (tv::Point{80, 25}));
}

TEST(ScreenTest, TerminalResizeRedrawsEverythingAtTheNewSize) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    auto* clock = app.Insert(std::make_unique<tv::ClockView>(tv::Rect{70, 0, 80, 1}, app.Clock()));
    auto* window =
        app.GetDesktop()->Insert(std::make_unique<tv::Window>(tv::Rect{60, 15, 79, 22}, "Okno"));
    h.Then([&] { h.Screen().ResizeTerminal(100, 30); });
    h.Then([&] {
        EXPECT_EQ(h.Width(), 100);
        EXPECT_NE(h.Row(29).find("F1 Napoveda"), std::string::npos);
        EXPECT_EQ(clock->Bounds(), (tv::Rect{90, 0, 100, 1})) << "keeps to the right edge";
        EXPECT_EQ(h.Glyph(99, 15), U'\u2591') << "desktop drawn to the new edge";
        window->MoveTo(80, 21); // into the part of the desktop that goes away
        h.Screen().ResizeTerminal(80, 25);
    });
    h.Then([&] {
        EXPECT_EQ(app.GetDesktop()->Bounds(), (tv::Rect{0, 1, 80, 24}));
        const tv::Rect b = window->Bounds();
        EXPECT_LE(b.b.x, 80);
        EXPECT_LE(b.b.y, 24) << "the window was kept on the desktop";
        EXPECT_NE(h.FindRow("Okno"), -1);
    });
    h.Run();
}

// On 24 rows the desktop loses its last row, and a window that would reach below it moves up
// just enough (cut only where it is taller); on 25 rows the same windows stay as they are.
struct PlacementCase {
    const char* what;
    int rows;
    bool inDesktop;
    tv::Rect asked;
    tv::Rect placed;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, AWindowThatWouldReachBelowTheDesktopMovesUpJustEnough) {
    const PlacementCase c = GetParam();
    tv::testing::Harness h(80, c.rows);
    tvtest::ShellApp app(h.Screen(), h.Clock());
    EXPECT_EQ(app.GetDesktop()->Bounds(), (tv::Rect{0, 1, 80, c.rows - 1}));
    tv::Group& owner = c.inDesktop ? static_cast<tv::Group&>(*app.GetDesktop()) : app;
    auto* window = owner.Insert(std::make_unique<tv::Window>(c.asked, "Okno"));
    EXPECT_EQ(window->Bounds(), c.placed);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WindowPlacementTest,
    ::testing::Values(
        // The settings dialog, run in the application: at row 1 on 24 rows, as given on 25.
        PlacementCase{"SettingsDialogOn24", 24, false, {2, 2, 61, 24}, {2, 1, 61, 23}},
        PlacementCase{"SettingsDialogOn25", 25, false, {2, 2, 61, 24}, {2, 2, 61, 24}},
        PlacementCase{"AboutBoxOn24", 24, false, {3, 1, 43, 16}, {3, 1, 43, 16}},
        PlacementCase{"TallerThanTheRowsOn24", 24, false, {2, 0, 61, 24}, {2, 1, 61, 23}},
        PlacementCase{"PortMonitorOn24", 24, true, {2, 2, 65, 19}, {2, 2, 65, 19}},
        PlacementCase{"LowInTheDesktopOn24", 24, true, {2, 10, 40, 24}, {2, 8, 40, 22}},
        PlacementCase{"TallerThanTheDesktopOn24", 24, true, {0, 0, 30, 23}, {0, 0, 30, 22}},
        PlacementCase{"LowInTheDesktopOn25", 25, true, {2, 10, 40, 23}, {2, 10, 40, 23}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return param.param.what; });

TEST(ScreenTest, ADialogOpenWhileTheTerminalLosesARowMovesUpAndStaysThere) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    tv::Dialog dialog(tv::Rect{2, 2, 61, 24}, "Nastaveni");
    h.Then([&] {
        EXPECT_EQ(h.FindRow("Nastaveni"), 2);
        h.Screen().ResizeTerminal(80, 24);
    });
    h.Then([&] {
        EXPECT_EQ(dialog.Bounds(), (tv::Rect{2, 1, 61, 23}));
        EXPECT_EQ(h.FindRow("Nastaveni"), 1);
        EXPECT_NE(h.Row(23).find("F1 Napoveda"), std::string::npos) << h.Text();
        EXPECT_EQ(h.FindRow(tv::Application::kScreenTooSmallText), -1);
        h.Screen().ResizeTerminal(80, 25);
    });
    h.Then([&] {
        EXPECT_EQ(dialog.Bounds(), (tv::Rect{2, 1, 61, 23})) << "nothing moves back down";
        EXPECT_NE(h.Row(24).find("F1 Napoveda"), std::string::npos) << h.Text();
        h.Key(tv::kbEsc);
    });
    EXPECT_EQ(h.Exec(dialog), tv::cmCancel);
    EXPECT_FALSE(h.EndedByScript());
}

// What a too small terminal shows: the one line, centred, and nothing else.
void ExpectOnlyTheTooSmallLine(tv::testing::Harness& h) {
    const std::string_view text = tv::Application::kScreenTooSmallText;
    const int y = (h.Height() - 1) / 2;
    for (int row = 0; row < h.Height(); ++row) {
        const std::string expected =
            row != y ? std::string(static_cast<std::size_t>(h.Width()), ' ')
                     : std::string(static_cast<std::size_t>(h.Width() - text.size()) / 2, ' ') +
                           std::string(text) + std::string((h.Width() - text.size() + 1) / 2, ' ');
        EXPECT_EQ(h.Row(row), expected) << row << "\n" << h.Text();
    }
    EXPECT_FALSE(h.Screen().CursorVisible());
}

TEST(ScreenTest, BelowEightyByTwentyFourOneLineSaysSoAndInputWaitsForALargerWindow) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    auto* window =
        app.GetDesktop()->Insert(std::make_unique<tv::Window>(tv::Rect{50, 15, 79, 22}, "Okno"));
    struct Size {
        int width;
        int height;
    };
    // Too narrow, too low, both; each time a good size again afterwards.
    for (const Size small : {Size{79, 24}, Size{80, 23}, Size{60, 20}}) {
        h.Then([&h, small] { h.Screen().ResizeTerminal(small.width, small.height); });
        h.Then([&h, small] {
            SCOPED_TRACE(std::to_string(small.width) + "x" + std::to_string(small.height));
            ExpectOnlyTheTooSmallLine(h);
            h.Key(tv::kbAltX); // would end the program, were it not dropped
            h.Click(1, 0);
        });
        h.Then([&] {
            ExpectOnlyTheTooSmallLine(h);
            h.Screen().ResizeTerminal(90, 30);
        });
        h.Then([&] {
            EXPECT_EQ(app.Size(), (tv::Point{90, 30}));
            EXPECT_NE(h.Row(29).find("F1 Napoveda"), std::string::npos) << h.Text();
            EXPECT_EQ(window->Bounds(), (tv::Rect{50, 15, 79, 22})) << "laid out as before";
            EXPECT_NE(h.FindRow("Okno"), -1) << h.Text();
            EXPECT_EQ(h.FindRow(tv::Application::kScreenTooSmallText), -1);
        });
    }
    h.Run();
    EXPECT_TRUE(h.EndedByScript()) << "the keys typed meanwhile did nothing";
}

TEST(ScreenTest, StartedOnATooSmallTerminalABoxWaitsUnseenUntilThereIsRoom) {
    tv::testing::Harness h(70, 20);
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    EXPECT_EQ(app.Size(), (tv::Point{80, 24})) << "laid out for the size the layouts need";
    h.Then([&] {
        ExpectOnlyTheTooSmallLine(h);
        h.Key(tv::kbEnter); // dropped: the box stays
    });
    h.Then([&] { h.Screen().ResizeTerminal(100, 40); });
    h.Then([&] {
        EXPECT_NE(h.FindRow("Potvrdte"), -1) << h.Text();
        EXPECT_NE(h.Row(39).find("F1 Napoveda"), std::string::npos) << h.Text();
        h.Key(tv::kbEnter);
    });
    EXPECT_EQ(h.Drive([&] {
        return tv::MessageBox(app, tv::BoxKind::Confirmation, "\x03Potvrdte.",
                              tv::BoxButton::OK | tv::BoxButton::Cancel);
    }),
              tv::cmOK);
    EXPECT_FALSE(h.EndedByScript());
}

TEST(PaletteTest, ColoursMapThroughOwnersToTheApplicationPalette) {
    tv::testing::Harness h;
    tv::Application& app = h.App();
    tv::Dialog dialog(tv::Rect{0, 0, 30, 8}, "D");
    auto* text = dialog.Insert(std::make_unique<tv::StaticText>(tv::Rect{2, 2, 20, 3}, "x"));
    app.GetDesktop()->InsertView(dialog);
    // Static text colour 1 -> dialog colour 6 -> entry 37 of a gray dialog.
    EXPECT_EQ(text->GetColor(1), app.PaletteInUse()[37 - 1]);
    dialog.SetDialogColours(tv::DialogColours::Blue);
    EXPECT_EQ(text->GetColor(1), app.PaletteInUse()[69 - 1]);
    app.PaletteInUse()[69 - 1] = 0x4E;
    EXPECT_EQ(text->GetColor(1), 0x4E) << "an edited entry is used at once";
    EXPECT_EQ(text->GetColor(2), 0xCF) << "an index outside the palette shows as an error";
}

TEST(ViewTest, ViewEndingWhileInsertedLeavesItsGroup) {
    tv::testing::Harness h;
    tv::Desktop& desk = *h.App().GetDesktop();
    {
        tv::Window window(tv::Rect{1, 1, 20, 8}, "Kratke");
        desk.InsertView(window);
        EXPECT_EQ(desk.Current(), &window);
    }
    EXPECT_TRUE(desk.Children().empty());
    EXPECT_EQ(desk.Current(), nullptr);
    h.Then([&] { EXPECT_EQ(h.FindRow("Kratke"), -1); });
    h.Run();
}

TEST(PaletteTest, VariantsHoldTheSameLayoutAndTheHelpEntries) {
    const auto& colour = tv::StandardPalette(tv::PaletteKind::Colour);
    const auto& mono = tv::StandardPalette(tv::PaletteKind::Monochrome);
    const auto& bw = tv::StandardPalette(tv::PaletteKind::BlackWhite);
    const std::array<std::uint8_t, 8> helpColour = {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x30, 0x3E, 0x1E};
    const std::array<std::uint8_t, 8> helpMono = {0x07, 0x0F, 0x07, 0x70, 0x70, 0x07, 0x0F, 0x70};
    EXPECT_TRUE(std::equal(helpColour.begin(), helpColour.end(), colour.begin() + 127));
    EXPECT_TRUE(std::equal(helpMono.begin(), helpMono.end(), mono.begin() + 127));
    EXPECT_TRUE(std::equal(helpMono.begin(), helpMono.end(), bw.begin() + 127));
    // Readability: on every palette, text and paper of the main colours differ.
    for (const auto* pal : {&colour, &mono, &bw}) {
        for (int entry : {2, 5, 13, 33, 37, 38, 41, 42, 43, 50, 51, 57, 58}) {
            const std::uint8_t a = (*pal)[static_cast<std::size_t>(entry - 1)];
            EXPECT_NE(a & 0x0F, (a >> 4) & 0x07) << "entry " << entry;
        }
    }
    // The palettes of a run are separate copies.
    tv::Palettes run;
    run.Of(tv::PaletteKind::Colour)[0] = 0x11;
    EXPECT_NE(run.Of(tv::PaletteKind::Monochrome)[0], 0x11);
    EXPECT_NE(colour[0], 0x11);
}

} // namespace
