// Check boxes, radio buttons, input lines, static texts and buttons.
#include "tv/Button.h"
#include "tv/Cluster.h"
#include "tv/Dialog.h"
#include "tv/InputLine.h"
#include "tv/StaticText.h"
#include "tv/Text.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using tv::Rect;

class ControlsTest : public ::testing::Test {
protected:
    tv::testing::Harness h;
    tv::Dialog dialog{Rect{0, 0, 70, 20}, "Ovladace"};
};

TEST_F(ControlsTest, RadioButtonsInOneRowStandSideBySideInColumnsOfTheirWidth) {
    auto* sizes = dialog.Insert(std::make_unique<tv::RadioButtons>(
        Rect{12, 17, 49, 18}, std::vector<std::string>{"2kB", "1kB", "Vlastni (kB):"}));
    auto* port = dialog.Insert(std::make_unique<tv::RadioButtons>(
        Rect{12, 15, 56, 16}, std::vector<std::string>{"LPT1", "LPT2", "LPT3"}));
    port->SetValue(0);
    dialog.SetCurrent(port);
    EXPECT_EQ(sizes->ItemPosition(1), (tv::Point{9, 0}));
    EXPECT_EQ(sizes->ItemPosition(2), (tv::Point{18, 0}));
    h.Then([&] {
        EXPECT_EQ(h.Cells(12, 15, 30), " (\u2022) LPT1  ( ) LPT2  ( ) LPT3 ");
        EXPECT_EQ(h.Cells(12, 17, 37), " (\u2022) 2kB  ( ) 1kB  ( ) Vlastni (kB): ");
        h.Key(tv::kbRight); // moving marks the next button
    });
    h.Then([&] {
        EXPECT_EQ(port->Value(), 1);
        h.Key(tv::kbDown); // in one row Down also moves along it
        h.Click(12 + 2, 17);
    });
    h.Exec(dialog);
    EXPECT_EQ(port->Value(), 2);
    EXPECT_EQ(sizes->Value(), 0);
    EXPECT_EQ(dialog.Current(), sizes) << "the click selected the other cluster";
}

TEST_F(ControlsTest, ClusterColumnsFollowTheHeight) {
    tv::RadioButtons three(Rect{0, 0, 30, 3}, {"Ne", "Bezpecny", "Ano"});
    EXPECT_EQ(three.ItemPosition(2), (tv::Point{0, 2}));
    tv::CheckBoxes five(Rect{0, 0, 40, 2}, {"a", "bb", "ccc", "d", "e"});
    EXPECT_EQ(five.ItemPosition(1), (tv::Point{0, 1}));
    EXPECT_EQ(five.ItemPosition(2), (tv::Point{8, 0})); // "bb" + 6
    EXPECT_EQ(five.ItemPosition(4), (tv::Point{8 + 9, 0}));
    EXPECT_EQ(five.ItemAt(tv::Point{9, 1}), 3);
}

TEST_F(ControlsTest, AltHotLetterOfAnItemMarksItFromAnywhere) {
    auto* line = dialog.Insert(std::make_unique<tv::InputLine>(Rect{2, 2, 20, 3}, 9));
    auto* kinds = dialog.Insert(std::make_unique<tv::RadioButtons>(
        Rect{2, 4, 30, 7}, std::vector<std::string>{"~N~ormalni", "~V~ysviceny", "~P~odtrzeny"}));
    h.Key(0x1900); // Alt+P
    h.Then([&] {
        EXPECT_EQ(kinds->Value(), 2);
        EXPECT_EQ(dialog.Current(), kinds);
        // The hot letters are drawn in the cluster's hot-letter colour (entry 49).
        EXPECT_EQ(h.Attr(2 + 5, 4), h.App().PaletteInUse()[49 - 1]);
    });
    EXPECT_EQ(dialog.Current(), line);
    h.Exec(dialog);
}

TEST_F(ControlsTest, CheckBoxesKeepABitPerItem) {
    auto* boxes = dialog.Insert(std::make_unique<tv::CheckBoxes>(
        Rect{2, 2, 30, 7}, std::vector<std::string>{"A", "B", "C", "D", "E"}));
    boxes->SetValue(0b10001);
    h.Then([&] {
        EXPECT_EQ(h.Cells(2, 2, 7), " [X] A ");
        EXPECT_EQ(h.Cells(2, 3, 7), " [ ] B ");
        h.Keys({tv::kbDown, tv::kbSpace, tv::kbUp, tv::kbSpace}); // set B, clear A
        h.Click(2 + 2, 4);                                        // set C
    });
    h.Exec(dialog);
    EXPECT_EQ(boxes->Value(), 0b10110u);
}

struct EditCase {
    const char* name;
    std::string start;
    int limit;
    std::vector<std::uint16_t> keys; // a code below 0x100 types that character
    std::string typed;               // then typed as text
    std::string result;
};

class InputLineEditTest : public ControlsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(InputLineEditTest, Edits) {
    const EditCase& c = GetParam();
    auto* line = dialog.Insert(std::make_unique<tv::InputLine>(Rect{2, 2, 20, 3}, c.limit));
    line->SetText(c.start);
    for (std::uint16_t key : c.keys) {
        h.Key(key);
    }
    h.Type(c.typed);
    h.Exec(dialog);
    EXPECT_EQ(line->Text(), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, InputLineEditTest,
    ::testing::Values(EditCase{"TypingReplacesTheSelectedText", "1E21", 4, {}, "abc", "abc"},
                      EditCase{"LimitStopsTyping", "", 5, {}, "1234567", "12345"},
                      EditCase{"LimitOnSetText", "abcdefgh", 4, {}, "", "abcd"},
                      EditCase{"HomeThenInsert", "bc", 9, {tv::kbHome}, "a", "abc"},
                      EditCase{"LeftBackspace", "abcd", 9, {tv::kbLeft, tv::kbBack}, "", "abd"},
                      EditCase{"HomeDel", "abcd", 9, {tv::kbHome, tv::kbDel}, "", "bcd"},
                      EditCase{"EndIsAfterLast", "ab", 9, {tv::kbHome, tv::kbEnd}, "c", "abc"},
                      EditCase{
                          "InsToggleOverwrites", "abcd", 9, {tv::kbHome, tv::kbIns}, "XY", "XYcd"},
                      EditCase{"CtrlYClears", "abcd", 9, {tv::kbLeft, tv::kbCtrlY}, "z", "z"},
                      EditCase{"WordsWithCtrlArrows", "ab cd", 9, {tv::kbCtrlLeft}, "X", "ab Xcd"},
                      EditCase{"BackspaceOnSelectionClears", "abcd", 9, {tv::kbBack}, "e", "e"},
                      EditCase{"CzechLettersCountAsOne", "", 3, {}, "čšžř", "čšž"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ControlsTest, InputLineScrollsSidewaysWithArrowsAtTheEnds) {
    auto* line = dialog.Insert(std::make_unique<tv::InputLine>(Rect{2, 2, 10, 3}, 79));
    h.Type("0123456789");
    h.Then([&] {
        // 6 cells inside: the end of the text and the cursor after it are shown.
        EXPECT_EQ(h.Cells(2, 2, 8), "\u25C456789  ");
        EXPECT_EQ(h.Screen().CursorX(), 2 + 6);
        EXPECT_TRUE(h.Screen().CursorVisible());
        h.Key(tv::kbHome);
    });
    h.Then([&] {
        EXPECT_EQ(h.Cells(2, 2, 8), " 012345\u25BA");
        EXPECT_EQ(h.Screen().CursorX(), 3);
    });
    h.Exec(dialog);
    EXPECT_EQ(line->Text(), "0123456789");
}

TEST_F(ControlsTest, AFullLineThatFitsIsShownWhole) {
    auto* line = dialog.Insert(std::make_unique<tv::InputLine>(Rect{2, 2, 8, 3}, 4));
    line->SetText("1E21");
    h.Then([&] {
        EXPECT_EQ(h.Cells(2, 2, 6), " 1E21 ");
        EXPECT_EQ(h.Screen().CursorX(), 2 + 5) << "after the text, on the arrow cell";
    });
    h.Exec(dialog);
}

TEST_F(ControlsTest, OverwriteModeShowsABlockCursorWhileTheLineHasTheFocus) {
    dialog.Insert(std::make_unique<tv::InputLine>(Rect{2, 2, 20, 3}, 9));
    dialog.Insert(std::make_unique<tv::Button>(Rect{2, 4, 14, 6}, "O~K~", tv::cmOK));
    // Each step: keys, then whether the terminal shows a block cursor.
    const std::vector<std::pair<std::uint16_t, bool>> steps = {
        {tv::kbIns, true}, {tv::kbTab, false}, {tv::kbShiftTab, true}, {tv::kbIns, false}};
    h.Key(steps[0].first);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        h.Then([&, i] {
            EXPECT_EQ(h.Screen().CursorBlock(), steps[i].second) << "after step " << i;
            if (i + 1 < steps.size()) {
                h.Key(steps[i + 1].first);
            }
        });
    }
    h.Exec(dialog);
}

TEST_F(ControlsTest, StaticTextCentresBreaksAndWraps) {
    const auto lines = tv::StaticText::Layout(
        "\x03Pocet programovani\r\x03musi byt cele cislo\rVelikost PEROM muze byt    1, 2, 4, "
        "8 nebo 16 kB !",
        26);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0].centred);
    EXPECT_EQ(lines[1].text, U"musi byt cele cislo");
    EXPECT_FALSE(lines[2].centred);
    EXPECT_EQ(lines[2].text, U"Velikost PEROM muze byt");
    EXPECT_EQ(lines[3].text, U"1, 2, 4, 8 nebo 16 kB !");

    // A path longer than the line breaks after a slash, so that no name is cut; a word with no
    // slash breaks at the width.
    const auto path = tv::StaticText::Layout(
        "\x03Nemohu otevrit soubor s napovedou /work/cipovar/build/src/app/CIPOVAR.HLP "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789",
        26);
    ASSERT_EQ(path.size(), 6u);
    EXPECT_EQ(path[1].text, U"napovedou");
    EXPECT_EQ(path[2].text, U"/work/cipovar/build/src/");
    EXPECT_EQ(path[3].text, U"app/CIPOVAR.HLP");
    EXPECT_EQ(path[4].text, U"ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(path[5].text, U"0123456789");

    dialog.Insert(std::make_unique<tv::StaticText>(Rect{2, 2, 28, 5}, "\x03"
                                                                      "Chyba\r\x03zapisu"));
    h.Then([&] {
        EXPECT_EQ(h.Cells(2, 2, 26), "          Chyba           ");
        EXPECT_EQ(h.Cells(2, 3, 26), "          zapisu          ");
    });
    h.Exec(dialog);
}

TEST_F(ControlsTest, ButtonsShowDefaultFocusAndShadowInTheirColours) {
    auto* def =
        dialog.Insert(std::make_unique<tv::Button>(Rect{2, 2, 14, 4}, "O~K~", tv::cmOK, true));
    auto* other =
        dialog.Insert(std::make_unique<tv::Button>(Rect{16, 2, 28, 4}, "~Z~rusit", tv::cmCancel));
    dialog.SetCurrent(other);
    const tv::PaletteEntries& pal = h.App().PaletteInUse();
    h.Then([&] {
        EXPECT_EQ(h.Cells(2, 2, 12), "    OK     \u2584");
        EXPECT_EQ(h.Attr(3, 2), pal[42 - 1]);  // default button
        EXPECT_EQ(h.Attr(7, 2), pal[45 - 1]);  // its hot letter
        EXPECT_EQ(h.Attr(17, 2), pal[43 - 1]); // the focused one
        EXPECT_EQ(h.Attr(13, 2), pal[46 - 1]); // shadow
        EXPECT_EQ(h.Glyph(4, 3), U'\u2580');
    });
    EXPECT_EQ(def->Title(), "O~K~");
    h.Exec(dialog);
}

} // namespace

// Colours alone tell the focused and the default button apart from the others; where the
// screen shows only monochrome attributes, marks at the face's ends say it, and they follow
// the focus.
TEST(ButtonMarks, FocusedAndDefaultButtonsAreMarkedOnMonochromeScreens) {
    struct Case {
        const char* what;
        bool colourScreen;
        std::uint16_t mode;
        bool marked;
    };
    const Case cases[] = {
        {"colour terminal, colour mode", true, tv::smCO80, false},
        {"colour terminal, black-and-white mode", true, tv::smBW80, false},
        {"colour terminal, Laptop mode", true, tv::smMono, true},
        {"monochrome terminal, Laptop mode", false, tv::smMono, true},
        {"monochrome terminal, colour mode", false, tv::smCO80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv::testing::Harness h(80, 25, c.colourScreen);
        h.App().SetScreenMode(c.mode);
        tv::Dialog dialog{Rect{0, 0, 50, 10}, "Tlacitka"};
        dialog.Insert(std::make_unique<tv::Button>(Rect{2, 2, 14, 4}, "O~K~", tv::cmOK, true));
        dialog.Insert(std::make_unique<tv::Button>(Rect{16, 2, 28, 4}, "~Z~rusit", tv::cmCancel));
        dialog.Insert(std::make_unique<tv::Button>(Rect{30, 2, 42, 4}, "~N~e", tv::cmNo));
        const auto faces = [&] {
            return h.Cells(2, 2, 11) + "|" + h.Cells(16, 2, 11) + "|" + h.Cells(30, 2, 11);
        };
        h.Then([&] {
            // The default button has the focus first.
            EXPECT_EQ(faces(), c.marked ? "\u25BA   OK    \u25C4|  Zrusit   |    Ne     "
                                        : "    OK     |  Zrusit   |    Ne     ");
            h.Key(tv::kbTab);
        });
        h.Then([&] {
            EXPECT_EQ(faces(), c.marked ? "\u00BB   OK    \u00AB|\u25BA Zrusit  \u25C4|    Ne     "
                                        : "    OK     |  Zrusit   |    Ne     ");
            if (c.marked) {
                // The marks take the colours of their button, so they never stand out of it.
                EXPECT_EQ(h.Attr(16, 2), h.Attr(17, 2));
                EXPECT_EQ(h.Attr(2, 2), h.Attr(3, 2));
            }
            h.Key(tv::kbTab);
        });
        h.Then([&] {
            EXPECT_EQ(faces(), c.marked ? "\u00BB   OK    \u00AB|  Zrusit   |\u25BA   Ne    \u25C4"
                                        : "    OK     |  Zrusit   |    Ne     ");
        });
        h.Exec(dialog);
    }
}
