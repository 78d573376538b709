// Message boxes: size and place, titles, buttons in their order, results, Esc.
#include "tv/MessageBox.h"

#include "ShellApp.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

using tv::BoxKind;
namespace Btn = tv::BoxButton;

// Checks how message boxes are placed, drawn and answered on top of a ShellApp. A box call returns
// only when the box has ended, so keys and checks are queued first; Show then makes the call
// inside Drive, which plays the queue while the box waits and hands back its result. If the queue
// runs out first, the box is ended with cmCancel, so tests that ignore the answer need no closing
// key.
class MessageBoxTest : public ::testing::Test {
protected:
    tv::testing::Harness h;
    tvtest::ShellApp app{h.Screen(), h.Clock()};
    void SetUp() override { h.Attach(app); }
    // The buttons argument is a set of Btn flags joined with |. Everything the box should receive
    // must be queued before this call, since it does not come back until the box is gone.
    std::uint16_t Show(BoxKind kind, const char* text, unsigned buttons) {
        return h.Drive([&] { return tv::MessageBox(app, kind, text, buttons); });
    }
};

TEST_F(MessageBoxTest, FortyByNineCentredInTheDesktopWithButtonsCentredOnTheBottomLine) {
    // The desktop spans rows 1-23 of the 80x25 screen: the box takes columns 20-59, rows 8-16.
    h.Then([&] {
        EXPECT_EQ(h.Glyph(20, 8), U'\u2554');
        EXPECT_EQ(h.Glyph(59, 16), U'\u255D');
        EXPECT_NE(h.Cells(20, 8, 40).find(" Potvrd "), std::string::npos) << h.Cells(20, 8, 40);
        // Centred text lines.
        EXPECT_EQ(h.Cells(23, 10, 34), std::string(14, ' ') + "Prvni" + std::string(15, ' '));
        // The text area is 34 columns wide. For 11 letters 23 blanks remain, split 11 and 12: the
        // odd one goes to the right.
        EXPECT_EQ(h.Cells(23, 11, 34), std::string(11, ' ') + "druhy radek" + std::string(12, ' '));
        // Four buttons narrow down to fit between the frame.
        const std::string buttons = h.Cells(20, 14, 40);
        const std::size_t yes = buttons.find("Ano");
        const std::size_t no = buttons.find("Ne");
        const std::size_t ok = buttons.find("OK");
        const std::size_t cancel = buttons.find("Zrus");
        EXPECT_LT(yes, no);
        EXPECT_LT(no, ok);
        EXPECT_LT(ok, cancel);
        // find gives the largest size_t for a missing text, so a missing "Zrus" would still pass
        // the comparison with ok above. This line catches that case.
        EXPECT_NE(cancel, std::string::npos) << buttons;
        // The first button has the focus.
        EXPECT_EQ(h.Attr(h.FindInRow(14, "Ano") + 1, 14), app.PaletteInUse()[43 - 1]);
        // Four buttons of 10 columns with gaps of 2 would need 46, but only 38 lie between the
        // frame columns 20 and 59. This shows that they were narrowed instead of drawn over the
        // frame.
        EXPECT_EQ(h.Glyph(20, 14), U'\u2551') << "no button covers the frame";
        EXPECT_EQ(h.Glyph(59, 14), U'\u2551');
        h.Key(tv::kbEnter);
    });
    // \x03 at the start of a line centres it and \r begins the next line. The literal is split
    // before "druhy" because d is a hex digit: unsplit, \x03d would be read as one character,
    // 0x3D.
    EXPECT_EQ(Show(BoxKind::Confirmation,
                   "\x03Prvni\r\x03"
                   "druhy radek",
                   Btn::Yes | Btn::No | Btn::OK | Btn::Cancel),
              tv::cmYes);
}

TEST_F(MessageBoxTest, TwoButtonsAreCentredTogether) {
    h.Then([&] {
        // 10 + 2 + 10 = 22 columns, from column 20 + 9 to 20 + 31.
        EXPECT_EQ(h.FindInRow(14, "OK"), 20 + 9 + 3);
        // The second button starts at 9 + 10 + 2 = 21 within the box. The longer label begins 2
        // columns inside its button, the shorter "OK" 3.
        EXPECT_EQ(h.FindInRow(14, "Zrus"), 20 + 21 + 2);
    });
    Show(BoxKind::Warning, "\x03Vyjmete procesor", Btn::OK | Btn::Cancel);
}

// The titles include the blanks on both sides, so a title that merely contains the word does not
// match.
struct TitleCase {
    BoxKind kind;
    const char* title;
};

class BoxTitleTest : public MessageBoxTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(BoxTitleTest, KindGivesTitle) {
    h.Then([&] { EXPECT_NE(h.Cells(20, 8, 40).find(GetParam().title), std::string::npos); });
    Show(GetParam().kind, "text", Btn::OK);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BoxTitleTest,
                         ::testing::Values(TitleCase{BoxKind::Warning, " Varovani "},
                                           TitleCase{BoxKind::Error, " Chyba "},
                                           TitleCase{BoxKind::Information, " Informace "},
                                           TitleCase{BoxKind::Confirmation, " Potvrd "}));

struct AnswerCase {
    const char* name;
    unsigned buttons;
    std::vector<std::uint16_t> keys;
    std::uint16_t result;
};

class BoxAnswerTest : public MessageBoxTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(BoxAnswerTest, EndsWith) {
    for (std::uint16_t key : GetParam().keys) {
        h.Key(key);
    }
    // The keys are already queued here, as Show blocks until one of them ends the box.
    EXPECT_EQ(Show(BoxKind::Information, "\x03Otazka", GetParam().buttons), GetParam().result);
    // Needed for the cases that expect cmCancel: a script that runs out gives the same result, so
    // only this tells a real Esc or button from a box that nobody answered.
    EXPECT_FALSE(h.EndedByScript());
}

// Esc gives cmCancel even when the box has no such button, so a caller offering only Yes and No
// must still expect a third answer.
INSTANTIATE_TEST_SUITE_P(
    Answers, BoxAnswerTest,
    ::testing::Values(
        AnswerCase{"EnterOnFirst", Btn::Yes | Btn::No, {tv::kbEnter}, tv::cmYes},
        AnswerCase{"TabToNo", Btn::Yes | Btn::No, {tv::kbTab, tv::kbEnter}, tv::cmNo},
        AnswerCase{"HotLetterNo", Btn::Yes | Btn::No, {0x3100}, tv::cmNo},
        AnswerCase{"OkAlone", Btn::OK, {tv::kbEnter}, tv::cmOK},
        AnswerCase{"CancelButton", Btn::OK | Btn::Cancel, {tv::kbTab, tv::kbSpace}, tv::cmCancel},
        AnswerCase{"EscWithoutCancelButton", Btn::Yes | Btn::No, {tv::kbEsc}, tv::cmCancel},
        AnswerCase{"EscOnOkBox", Btn::OK, {tv::kbEsc}, tv::cmCancel}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(MessageBoxTest, RectangleVariantIsPlacedInTheDesktopUncentred) {
    h.Then([&] {
        // Desktop (3,1)-(43,16) is screen rows 2-16.
        EXPECT_EQ(h.Glyph(3, 2), U'\u2554');
        // The rectangle's far edges are exclusive and its rows count from the desktop's top on
        // screen row 1. So 43 gives last column 42, and 16 gives last desktop row 15, which is
        // screen row 16.
        EXPECT_EQ(h.Glyph(42, 16), U'\u255D');
        EXPECT_NE(h.FindRow("Verze"), -1);
        h.Key(tv::kbEnter);
    });
    EXPECT_EQ(h.Drive([&] {
        return tv::MessageBoxRect(app, tv::Rect{3, 1, 43, 16}, BoxKind::Information,
                                  "\x03Programator\r\x03Verze", Btn::OK);
    }),
              tv::cmOK);
}

TEST_F(MessageBoxTest, HelpContextIsTheApplicationsWhileTheBoxIsShown) {
    app.SetHelpCtx(83);
    // Starts at 0 so that the check fails if the step never runs. The context is read while the
    // box is up, because afterwards it would say nothing about the box.
    std::uint16_t seen = 0;
    h.Then([&] {
        seen = app.CurrentHelpContext();
        h.Key(tv::kbEsc);
    });
    Show(BoxKind::Warning, "x", Btn::OK);
    EXPECT_EQ(seen, 83);
}

} // namespace
