// List viewers with their scroll bars, and the history drop-down of input lines.
#include "tv/Application.h"
#include "tv/Button.h"
#include "tv/Dialog.h"
#include "tv/History.h"
#include "tv/InputLine.h"
#include "tv/ListViewer.h"
#include "tv/ScrollBar.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using tv::Rect;

class NumberList : public tv::ListViewer {
public:
    using tv::ListViewer::ListViewer;
    std::string GetText(int item, int maxWidth) override {
        return std::string("Polozka ")
            .append(std::to_string(item))
            .substr(0, static_cast<std::size_t>(maxWidth));
    }
    void SelectItem(int item) override {
        chosen.push_back(item);
        tv::ListViewer::SelectItem(item);
    }
    std::vector<int> chosen;
};

// A dialog with a 10-row list of 100 items and its vertical scroll bar at column 31.
class ListTest : public ::testing::Test {
protected:
    ListTest() {
        bar = dialog.Insert(std::make_unique<tv::ScrollBar>(Rect{31, 1, 32, 11}));
        list = dialog.Insert(std::make_unique<NumberList>(Rect{1, 1, 31, 11}, 1, nullptr, bar));
        list->SetRange(100);
    }
    tv::testing::Harness h;
    tv::Dialog dialog{Rect{0, 0, 40, 13}, "Seznam"};
    tv::ScrollBar* bar;
    NumberList* list;
};

struct MoveCase {
    const char* name;
    std::vector<std::uint16_t> keys;
    int focused;
    int top;
};

class ListKeyTest : public ListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ListKeyTest, MovesTheFocusAndTheScrollBar) {
    for (std::uint16_t key : GetParam().keys) {
        h.Key(key);
    }
    h.Exec(dialog);
    EXPECT_EQ(list->Focused(), GetParam().focused);
    EXPECT_EQ(list->TopItem(), GetParam().top);
    EXPECT_EQ(bar->Value(), GetParam().focused);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ListKeyTest,
    ::testing::Values(MoveCase{"Down", {tv::kbDown, tv::kbDown}, 2, 0},
                      MoveCase{"UpStopsAtTheTop", {tv::kbUp}, 0, 0},
                      MoveCase{"PageDown", {tv::kbPgDn}, 10, 1},
                      MoveCase{"PageDownTwiceThenUp", {tv::kbPgDn, tv::kbPgDn, tv::kbPgUp}, 10, 10},
                      MoveCase{"CtrlPageDownToLast", {tv::kbCtrlPgDn}, 99, 90},
                      MoveCase{"CtrlPageUpToFirst", {tv::kbCtrlPgDn, tv::kbCtrlPgUp}, 0, 0},
                      MoveCase{"EndOfThePage", {tv::kbEnd}, 9, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ListTest, DrawsItemsAndTheFocusedOneInItsColour) {
    h.Key(tv::kbDown);
    h.Then([&] {
        EXPECT_EQ(h.Cells(1, 1, 10), " Polozka 0");
        EXPECT_EQ(h.Cells(1, 2, 10), " Polozka 1");
        const tv::PaletteEntries& pal = h.App().PaletteInUse();
        EXPECT_EQ(h.Attr(3, 2), pal[58 - 1]); // focused item of a focused list
        EXPECT_EQ(h.Attr(3, 1), pal[57 - 1]);
        EXPECT_EQ(h.Glyph(31, 1), U'\u25B2');
        EXPECT_EQ(h.Glyph(31, 10), U'\u25BC');
    });
    h.Exec(dialog);
}

TEST_F(ListTest, ScrollBarArrowRepeatsWhileHeldAndDragMovesTheList) {
    h.Mouse(pc::InputKind::MouseDown, 31, 10); // down arrow
    h.Mouse(pc::InputKind::MouseAuto, 31, 10);
    h.Mouse(pc::InputKind::MouseAuto, 31, 10);
    h.Mouse(pc::InputKind::MouseUp, 31, 10);
    h.Then([&] {
        EXPECT_EQ(list->Focused(), 3);
        // Drag the indicator to the bottom of its track.
        const int y = 1 + 1 + 3 * 7 / 99;
        h.Mouse(pc::InputKind::MouseDown, 31, y);
        h.Mouse(pc::InputKind::MouseMove, 31, 9);
        h.Mouse(pc::InputKind::MouseUp, 31, 9);
    });
    h.Then([&] {
        EXPECT_EQ(list->Focused(), 99);
        h.Mouse(pc::InputKind::MouseDown, 31, 5); // page area above the indicator
        h.Mouse(pc::InputKind::MouseUp, 31, 5);
    });
    h.Exec(dialog);
    EXPECT_EQ(list->Focused(), 99 - 9);
}

TEST_F(ListTest, ClickFocusesAndDoubleClickSelects) {
    h.Click(5, 4);
    h.Then([&] {
        EXPECT_EQ(list->Focused(), 3);
        EXPECT_TRUE(list->chosen.empty());
        h.Click(5, 6, true);
    });
    h.Exec(dialog);
    EXPECT_EQ(list->Focused(), 5);
    EXPECT_EQ(list->chosen, std::vector<int>{5});
}

TEST_F(ListTest, DraggingMovesTheFocusAndHoldingBelowScrolls) {
    h.Mouse(pc::InputKind::MouseDown, 5, 2);
    h.Mouse(pc::InputKind::MouseMove, 5, 8);
    h.Mouse(pc::InputKind::MouseMove, 5, 12); // below the list
    h.Mouse(pc::InputKind::MouseAuto, 5, 12);
    h.Mouse(pc::InputKind::MouseAuto, 5, 12);
    h.Mouse(pc::InputKind::MouseUp, 5, 12);
    h.Exec(dialog);
    EXPECT_EQ(list->Focused(), 7 + 2);
    EXPECT_EQ(list->TopItem(), 0);
    EXPECT_TRUE(list->chosen.empty());
}

TEST(MultiColumnList, LeftAndRightMoveByAColumn) {
    tv::testing::Harness h;
    tv::Dialog dialog{Rect{0, 0, 40, 10}, "Soubory"};
    auto* bar = dialog.Insert(std::make_unique<tv::ScrollBar>(Rect{1, 7, 39, 8}));
    auto* list = dialog.Insert(std::make_unique<NumberList>(Rect{1, 1, 39, 7}, 2, bar, nullptr));
    list->SetRange(30);
    h.Then([&] {
        EXPECT_EQ(h.Cells(1, 1, 4), " Pol");
        EXPECT_EQ(h.Cells(20, 1, 11), " Polozka 6 ") << "the second column starts at item 6";
        EXPECT_EQ(h.Glyph(19, 1), U'\u2502');
        h.Keys({tv::kbRight, tv::kbRight, tv::kbDown});
    });
    h.Exec(dialog);
    EXPECT_EQ(list->Focused(), 13);
    EXPECT_EQ(list->TopItem(), 6) << "scrolled by one column";
    EXPECT_EQ(bar->Value(), 13);
}

TEST(HistoryTest, TextIsRecordedOnOkAndOfferedInTheDropDown) {
    tv::testing::Harness h;
    auto makeDialog = [](tv::InputLine*& line) {
        auto d = std::make_unique<tv::Dialog>(Rect{0, 0, 40, 12}, "Soubor");
        line = d->Insert(std::make_unique<tv::InputLine>(Rect{2, 2, 30, 3}, 79));
        d->Insert(std::make_unique<tv::History>(Rect{30, 2, 33, 3}, line, 0));
        d->Insert(std::make_unique<tv::Button>(Rect{2, 8, 12, 10}, "O~K~", tv::cmOK, true));
        return d;
    };
    tv::InputLine* line = nullptr;
    auto first = makeDialog(line);
    h.Type("prvni.hex");
    h.Key(tv::kbEnter);
    EXPECT_EQ(h.Exec(*first), tv::cmOK);
    auto second = makeDialog(line);
    h.Type("druhy.bin");
    h.Key(tv::kbEsc);
    EXPECT_EQ(h.Exec(*second), tv::cmCancel);
    EXPECT_EQ(h.App().Histories().Entries(0), std::vector<std::string>{"prvni.hex"})
        << "a cancelled dialog records nothing";

    auto third = makeDialog(line);
    h.Key(tv::kbDown);
    h.Then([&] {
        const int row = h.FindRow("prvni.hex");
        EXPECT_EQ(row, 2) << "dropped down over the line: " << h.Text();
        h.Key(tv::kbEnter);
    });
    h.Then([&] {
        EXPECT_EQ(line->Text(), "prvni.hex");
        h.Key(tv::kbEsc);
    });
    h.Exec(*third);
}

} // namespace
