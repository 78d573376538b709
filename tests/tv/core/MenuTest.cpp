// Menu bar, pull-down menus, their hints on the status line, hot keys and disabled commands.
#include "ShellApp.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using tvtest::ShellApp;

// Plays scripted keys and clicks against a ShellApp and checks what the menus draw and which
// commands the application records. Key, Keys, Click and Then only queue steps; Run plays them
// through the main loop in order. Screen checks therefore sit in Then steps, while the recorded
// commands are compared once Run has returned. A key queued inside a Then step is handled before
// the next Then step, so each step can react to the screen and prepare the following one.
class MenuTest : public ::testing::Test {
protected:
    // Must stay declared before app: members are initialised in this order, and app's initialiser
    // already takes the screen and the clock from h.
    tv::testing::Harness h;
    ShellApp app{h.Screen(), h.Clock()};
    void SetUp() override { h.Attach(app); }
    std::string StatusRow() { return h.Row(h.Height() - 1); }
    // The row of the open menu box showing text, -1 if none.
    int MenuRow(std::string_view text) { return h.FindRow(text); }
};

// Walks one path through the menu: Alt+D, Down to the second item, Right into its submenu, Enter.
// The hint on the bottom row must change at each stop and disappear at the end.
TEST_F(MenuTest, AltLetterOpensMenuAndStatusLineFollowsTheHighlight) {
    h.Key(0x2000); // Alt+D
    h.Then([&] {
        const int row = MenuRow("Programovani");
        // Row 0 is the bar and row 1 the box's top frame, so the first item is on row 2. The
        // assertion leaves only this step, before a bad row is used below.
        ASSERT_EQ(row, 2) << h.Text();
        // Key texts and the submenu mark stand right-aligned at the box's right edge.
        EXPECT_NE(h.Row(row).find("Programovani   Alt-P  \u2502"), std::string::npos) << h.Row(row);
        // From the start of the item to the frame both rows take 22 columns: 12 + 3 + 5 + 2 for
        // the first, 13 + 6 + 1 + 2 here. So the key text and the mark end in the same column.
        EXPECT_NE(h.Row(row + 1).find("Ochranne bity      \u25BA  \u2502"), std::string::npos)
            << h.Row(row + 1);
        EXPECT_NE(StatusRow().find("Programovani ATMELu z pracovni pameti"), std::string::npos)
            << StatusRow();
        // The highlighted item is drawn in the menu's selected colour (entry 5).
        const int x = h.FindInRow(row, "Programovani") + 1; // past the hot letter
        // Palette entries are counted from 1 but the array from 0, hence index 4 for entry 5.
        EXPECT_EQ(h.Attr(x, row), app.PaletteInUse()[4]);
        h.Key(tv::kbDown);
    });
    h.Then([&] {
        EXPECT_NE(StatusRow().find("Nastaveni ochrannych bitu"), std::string::npos);
        h.Key(tv::kbRight); // into the submenu
    });
    h.Then([&] {
        EXPECT_NE(MenuRow("Zakaz dalsiho programovani"), -1) << h.Text();
        EXPECT_NE(StatusRow().find("Ochrana proti prepisu dat"), std::string::npos);
        h.Key(tv::kbEnter);
    });
    h.Then([&] {
        // Choosing in the submenu must close the parent box as well, and the hint goes with them.
        EXPECT_EQ(MenuRow("Zakaz dalsiho programovani"), -1) << "menu closed after choosing";
        EXPECT_EQ(StatusRow().find("Ochrana"), std::string::npos);
    });
    h.Run();
    EXPECT_EQ(app.commands, (std::vector<std::uint16_t>{tvtest::cmProtectWrite}));
}

TEST_F(MenuTest, F10GoesToTheBarAndArrowsMoveAlongIt) {
    h.Key(tv::kbF10);
    h.Then([&] {
        EXPECT_EQ(MenuRow("Otevrit"), -1) << "F10 highlights the bar without pulling down";
        EXPECT_NE(StatusRow().find("Prace se souborem"), std::string::npos) << StatusRow();
        EXPECT_EQ(h.Attr(3, 0), app.PaletteInUse()[4]); // "Soubor" highlighted
        h.Keys({tv::kbRight, tv::kbDown});
    });
    h.Then([&] {
        EXPECT_NE(MenuRow("Programovani"), -1);
        h.Key(tv::kbEsc);
    });
    h.Then([&] {
        EXPECT_EQ(MenuRow("Programovani"), -1);
        // A single Esc closes the box and also leaves the bar, so the bar entry's own hint must be
        // gone too.
        EXPECT_EQ(StatusRow().find("Ovladani"), std::string::npos) << "bar left";
    });
    h.Run();
    EXPECT_TRUE(app.commands.empty());
}

// One row of the key table. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores. An empty commands list means that the keys must issue
// nothing.
struct KeyCase {
    const char* name;
    std::vector<std::uint16_t> keys;
    std::vector<std::uint16_t> commands;
};

class MenuKeyTest : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeyTest, IssuesTheCommands) {
    for (std::uint16_t key : GetParam().keys) {
        h.Key(key);
    }
    h.Run();
    EXPECT_EQ(app.commands, GetParam().commands);
    // The cases open the first or the second menu, so an item of each is looked for; neither box
    // may be left on the screen.
    EXPECT_EQ(MenuRow("Otevrit"), -1);
    EXPECT_EQ(MenuRow("Programovani"), -1);
}

// EscInSubmenuReturnsToItsMenu, traced: Alt+D opens "Data", Down and Right enter the submenu, Esc
// closes only that, Up returns to "Programovani" and Enter issues cmProgram. Had Esc closed
// everything, the last two keys would have had no menu to act on.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(
        KeyCase{"ItemKeyWithMenuClosed", {0x6500}, {tvtest::cmProtectAll}},
        KeyCase{"ItemKeyWithOtherMenuOpen", {0x1F00, 0x1900}, {tvtest::cmProgram}},
        KeyCase{
            "ItemKeyInsideSubmenu", {0x2000, tv::kbDown, tv::kbRight, tv::kbF3}, {tvtest::cmOpen}},
        KeyCase{"HotLetterInOpenMenu", {0x1F00, 'u'}, {tvtest::cmSave}},
        KeyCase{
            "AltLetterOfOtherEntrySwitches", {0x1F00, 0x2000, tv::kbEnter}, {tvtest::cmProgram}},
        KeyCase{"LeftAndRightWalkTheBar", {0x1F00, tv::kbRight, tv::kbEnter}, {tvtest::cmProgram}},
        KeyCase{"EscInSubmenuReturnsToItsMenu",
                {0x2000, tv::kbDown, tv::kbRight, tv::kbEsc, tv::kbUp, tv::kbEnter},
                {tvtest::cmProgram}},
        KeyCase{"CommandOnTheBarItself", {0x3100}, {tvtest::cmHelpIndex}},
        KeyCase{"EscClosesWithoutCommand", {0x1F00, tv::kbEsc}, {}},
        KeyCase{"StatusKeyClosesMenuAndIsHandled", {0x1F00, tv::kbF1}, {tv::cmHelp}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MenuTest, DisabledCommandDoesNothingFromAnyKeyMenuOrStatusItem) {
    app.DisableCommand(tvtest::cmProgram);
    app.DisableCommand(tv::cmHelp);
    h.Key(0x1900);   // the item's key
    h.Key(tv::kbF1); // the status line's key
    h.Click(2, 24);  // the status line's item "F1 Napoveda"
    h.Key(0x2000);   // open "Data": the item is there, but Enter on it does nothing
    h.Key(tv::kbEnter);
    h.Then([&] {
        const int row = MenuRow("Programovani");
        // Enter on a disabled item neither issues the command nor closes the box, so the step
        // needs its own Esc to get out.
        EXPECT_NE(row, -1) << "the menu stays open on a disabled item";
        const int x = h.FindInRow(row, "Programovani") + 1;
        EXPECT_EQ(h.Attr(x, row), app.PaletteInUse()[5]) << "drawn selected-disabled";
        h.Key(tv::kbEsc);
    });
    h.Run();
    EXPECT_TRUE(app.commands.empty());

    // The same application goes through a second Run. The list was empty until now, so exactly one
    // entry shows that the key works again and that no earlier attempt was kept for later.
    app.EnableCommand(tvtest::cmProgram);
    h.Key(0x1900);
    h.Run();
    EXPECT_EQ(app.commands, (std::vector<std::uint16_t>{tvtest::cmProgram}));
}

TEST_F(MenuTest, MouseOpensEntryAndChoosesItem) {
    h.Click(10, 0); // "Data"
    h.Then([&] {
        const int row = MenuRow("Programovani");
        ASSERT_NE(row, -1) << h.Text();
        // The column and row come from the drawn screen, so the click still hits the item if the
        // box moves. The assertion above keeps a row of -1 from being clicked.
        h.Click(h.FindInRow(row, "Programovani"), row);
    });
    h.Run();
    EXPECT_EQ(app.commands, (std::vector<std::uint16_t>{tvtest::cmProgram}));
}

TEST_F(MenuTest, ClickOnAShownStatusItemIssuesItsCommand) {
    h.Click(2, 24);
    h.Click(40, 24); // beyond the items: nothing
    h.Run();
    EXPECT_EQ(app.commands, (std::vector<std::uint16_t>{tv::cmHelp}));
}

// Two status definitions: the keys and the shown item follow the range of the help context.
class RangedStatusApp : public tvtest::RecordingApp {
public:
    // Initialise is called here because a virtual call made while the base constructor runs would
    // not yet reach the InitStatusLine override below.
    RangedStatusApp(pc::Screen& screen, pc::Clock& clock) : tvtest::RecordingApp(screen, clock) {
        Initialise();
    }
    // Both ends of a range belong to it: context 9 selects the first definition, 10 the second. An
    // item with empty text is not drawn, yet its key still works.
    std::unique_ptr<tv::StatusLine> InitStatusLine(const tv::Rect& r) override {
        return std::make_unique<tv::StatusLine>(
            r, std::vector<tv::StatusDef>{
                   {0, 9, {{"~F1~ Napoveda", tv::kbF1, tv::cmHelp}}},
                   {10,
                    0xFFFF,
                    {{"~F2~ Ulozit", tv::kbF2, tvtest::cmSave}, {"", tv::kbF3, tvtest::cmOpen}}}});
    }
};

// Of six keys only three give commands. With context 9, F2 and F3 do nothing and F1 gives cmHelp;
// with context 10, F1 does nothing, then F3 gives cmOpen and F2 cmSave.
TEST(StatusLineTest, DefinitionFollowsTheRangeOfTheHelpContext) {
    tv::testing::Harness h;
    RangedStatusApp app(h.Screen(), h.Clock());
    h.Attach(app);
    app.SetHelpCtx(9);
    h.Keys({tv::kbF2, tv::kbF3, tv::kbF1});
    h.Then([&] {
        EXPECT_EQ(h.Row(24).substr(0, 14), " F1 Napoveda  ");
        app.SetHelpCtx(10);
        h.Keys({tv::kbF1, tv::kbF3, tv::kbF2});
    });
    h.Then([&] { EXPECT_EQ(h.Row(24).substr(0, 12), " F2 Ulozit  "); });
    h.Run();
    EXPECT_EQ(app.commands,
              (std::vector<std::uint16_t>{tv::cmHelp, tvtest::cmOpen, tvtest::cmSave}));
}

TEST_F(MenuTest, QuitCommandEndsTheMainLoop) {
    h.Key(tv::kbAltX);
    EXPECT_EQ(h.Run(), tv::cmQuit);
    // Shows that the quit command itself ended the loop, not a script that had run out of steps.
    EXPECT_FALSE(h.EndedByScript());
}

} // namespace
