// The CRT screen's rules, on the in-memory backend: windows keep text, line breaks and
// scrolling inside them; wrapping, colours, cursor shape, keys and line input.
#include "pc/crt/MemoryCrt.h"

#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using pc::MemoryCrt;

TEST(CrtWindowTest, TextLineBreaksAndScrollingStayInsideTheWindow) {
    MemoryCrt crt;
    crt.Write("outside");
    crt.Window(11, 3, 20, 5); // 10 columns, 3 rows
    crt.Write("one\r\ntwo\r\nthree\r\nfour");
    EXPECT_EQ(crt.RowText(1).substr(0, 7), "outside");
    EXPECT_EQ(crt.RowText(2), std::string(80, ' '));
    // "one" scrolled out of the top row of the window, nothing left of the window moved.
    EXPECT_EQ(crt.RowText(3).substr(10, 10), "two       ");
    EXPECT_EQ(crt.RowText(4).substr(10, 10), "three     ");
    EXPECT_EQ(crt.RowText(5).substr(10, 10), "four      ");
    EXPECT_EQ(crt.RowText(6), std::string(80, ' '));
    EXPECT_EQ(crt.WhereX(), 5);
    EXPECT_EQ(crt.WhereY(), 3);
}

TEST(CrtWindowTest, WritingInTheLastColumnWrapsToTheNextRow) {
    MemoryCrt crt;
    crt.Window(1, 1, 80, 2);
    crt.Write(std::string(80, 'a') + "\r\n");
    // The 80th character moved the cursor on already; the line break adds an empty row and
    // the first row scrolls away.
    EXPECT_EQ(crt.RowText(1), std::string(80, ' '));
    EXPECT_EQ(crt.WhereY(), 2);
    crt.Window(1, 1, 80, 25);
    crt.Write(std::string(79, 'b') + "\r\n");
    EXPECT_EQ(crt.WhereY(), 2) << "79 characters and a line break take one row";
}

TEST(CrtWindowTest, GotoAndWhereAreRelativeToTheWindowAndIgnoreOutsidePlaces) {
    MemoryCrt crt;
    crt.Window(1, 13, 80, 25);
    EXPECT_EQ(crt.WhereX(), 1);
    EXPECT_EQ(crt.WhereY(), 1);
    crt.GotoXY(5, 13);
    crt.Write("x");
    EXPECT_EQ(crt.Cell(5, 25).glyph, 'x');
    crt.GotoXY(1, 14); // below the window: ignored
    EXPECT_EQ(crt.WhereX(), 6);
    EXPECT_EQ(crt.WhereY(), 13);
    for (const auto& [left, top, right, bottom] :
         {std::tuple{0, 1, 80, 25}, std::tuple{1, 1, 81, 25}, std::tuple{10, 5, 9, 6},
          std::tuple{1, 14, 80, 13}, std::tuple{1, 20, 80, 26}}) {
        crt.Window(left, top, right, bottom); // does not fit: ignored
        EXPECT_EQ(crt.WindowLeft(), 1);
        EXPECT_EQ(crt.WindowTop(), 13);
        EXPECT_EQ(crt.WindowRight(), 80);
        EXPECT_EQ(crt.WindowBottom(), 25);
    }
}

TEST(CrtWindowTest, ClearFillsOnlyTheWindowWithTheCurrentAttribute) {
    MemoryCrt crt;
    crt.Write("keep");
    crt.Window(1, 2, 80, 3);
    crt.Write("gone");
    crt.SetTextAttribute(0x1F);
    crt.ClrScr();
    EXPECT_EQ(crt.RowText(1).substr(0, 4), "keep");
    EXPECT_EQ(crt.Cell(1, 2), (pc::CrtCell{' ', 0x1F}));
    EXPECT_EQ(crt.Cell(80, 3), (pc::CrtCell{' ', 0x1F}));
    EXPECT_EQ(crt.Cell(1, 4), (pc::CrtCell{' ', 0x07}));
    EXPECT_EQ(crt.WhereX(), 1);
    EXPECT_EQ(crt.WhereY(), 1);
}

TEST(CrtTextTest, ColourKeepsTheBackgroundAndTheBlinkBit) {
    MemoryCrt crt;
    crt.SetTextAttribute(0x10);
    crt.TextColor(0x84);
    crt.Write("R");
    crt.TextColor(15);
    crt.Write("W");
    EXPECT_EQ(crt.Cell(1, 1).attribute, 0x94);
    EXPECT_EQ(crt.Cell(2, 1).attribute, 0x1F);
}

TEST(CrtTextTest, BellAndBackspaceMoveNothingOntoTheScreen) {
    MemoryCrt crt;
    crt.Write("ab\a\bc\a");
    EXPECT_EQ(crt.BellCount(), 2);
    EXPECT_EQ(crt.RowText(1).substr(0, 3), "ac ");
    EXPECT_EQ(crt.Transcript(), "ab\a\bc\a");
}

TEST(CrtTextTest, CursorShapeServiceHidesAndRestores) {
    MemoryCrt crt;
    EXPECT_TRUE(crt.CursorVisible());
    crt.HideCursor();
    EXPECT_FALSE(crt.CursorVisible());
    EXPECT_EQ(crt.CursorStartLine(), 0x20);
    crt.RestoreCursor();
    EXPECT_TRUE(crt.CursorVisible());
    EXPECT_EQ(crt.CursorStartLine(), 0x1E);
    EXPECT_EQ(crt.CursorEndLine(), 0x1F);
}

TEST(CrtKeyTest, KeysComeInOrderAndAnEmptyScriptGivesEsc) {
    MemoryCrt crt;
    crt.PushKeys("1x");
    EXPECT_EQ(crt.ReadKey(), '1');
    EXPECT_EQ(crt.ReadKey(), 'x');
    EXPECT_EQ(crt.KeysMissing(), 0);
    EXPECT_FALSE(crt.InputEnded());
    EXPECT_EQ(crt.ReadKey(), pc::kKeyEsc);
    EXPECT_EQ(crt.KeysMissing(), 1);
    EXPECT_TRUE(crt.InputEnded());
    EXPECT_EQ(crt.KeyWaits(), 3);
}

TEST(CrtKeyTest, InterruptCheckRunsBeforeEveryKeyWaitAndMayLeaveIt) {
    MemoryCrt crt;
    crt.PushKeys("ab");
    int checks = 0;
    crt.SetInterruptCheck([&] { return ++checks == 2; });
    EXPECT_EQ(crt.ReadKey(), 'a');
    EXPECT_FALSE(crt.WaitLeft());
    EXPECT_EQ(crt.ReadKey(), pc::kKeyEsc);
    EXPECT_TRUE(crt.WaitLeft());
    EXPECT_EQ(crt.KeysLeft(), 1u) << "the interrupted wait took no key";
    EXPECT_EQ(crt.KeyWaits(), 1) << "nor waited for one";
    EXPECT_EQ(crt.ReadKey(), 'b');
    EXPECT_FALSE(crt.WaitLeft());
}

TEST(CrtKeyTest, EndOfInputLooksForASignalBeforeItCountsAsEsc) {
    // A terminal that hangs up ends the input while its signal arrives.
    MemoryCrt crt;
    bool hungUp = false;
    crt.SetInterruptCheck([&] { return hungUp; });
    crt.OnKeyWait([&](MemoryCrt&) { hungUp = true; });
    EXPECT_EQ(crt.ReadKey(), pc::kKeyEsc);
    EXPECT_TRUE(crt.WaitLeft());
    EXPECT_TRUE(crt.InputEnded());
    hungUp = false;
    crt.Write("ab");
    EXPECT_EQ(crt.ReadLine(), "");
    EXPECT_TRUE(crt.WaitLeft());
    EXPECT_EQ(crt.WhereX(), 3) << "a line the check left moves the cursor nowhere";
}

struct LineCase {
    const char* name;
    std::string keys;
    std::size_t maxLength;
    std::string expected;
};

class CrtLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(CrtLineTest, EditsAndEndsTheLine) {
    const LineCase& c = GetParam();
    MemoryCrt crt;
    crt.Write(":");
    crt.PushKeys(c.keys);
    EXPECT_EQ(crt.ReadLine(c.maxLength), c.expected);
    // The echo shows exactly the line, and the cursor moved to the next row.
    EXPECT_EQ(crt.RowText(1).substr(0, 1 + c.expected.size()), ":" + c.expected);
    EXPECT_EQ(crt.RowText(1).find_last_not_of(' '), c.expected.size());
    EXPECT_EQ(crt.WhereX(), 1);
    EXPECT_EQ(crt.WhereY(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CrtLineTest,
    testing::Values(LineCase{"plain", "chip.bin\r", 255, "chip.bin"},
                    LineCase{"newline_ends_too", "a.bin\n", 255, "a.bin"},
                    LineCase{"backspace", "chiq\bp.bin\r", 255, "chip.bin"},
                    LineCase{"delete_key",
                             "ab\x7f\x7f\x7f"
                             "c\r",
                             255, "c"},
                    LineCase{"esc_clears", "wrong\x1bright\r", 255, "right"},
                    LineCase{"ctrl_u_clears", "wrong\x15ok\r", 255, "ok"},
                    LineCase{"empty", "\r", 255, ""},
                    LineCase{"keys_without_character_ignored", std::string("a\0b\r", 4), 255, "ab"},
                    LineCase{"limit", "abcdef\r", 3, "abc"},
                    LineCase{"end_of_input_ends", "abc", 255, "abc"}),
    [](const testing::TestParamInfo<LineCase>& param) { return param.param.name; });

// A name in the terminal's characters: one cell and one Backspace per character, whatever
// its bytes.
TEST(CrtLineTest, EditsUtf8NamesByCharacter) {
    struct Case {
        const char* name;
        std::string typed; // characters, one key each
        std::string keys;  // then these keys, byte by byte
        std::size_t maxLength;
        std::string expected;
    };
    const Case cases[] = {
        {"backspace_removes_a_whole_character", "bs\u017E", "\bx.bin\r", 255, "bsx.bin"},
        {"esc_clears_every_byte", "\u010Dip\u0161",
         "\x1b"
         "a\r",
         255, "a"},
        {"characters_count_not_bytes", "\u017E\u017E\u017E\u017E", "\r", 3, "\u017E\u017E\u017E"},
    };
    for (const Case& c : cases) {
        MemoryCrt crt;
        crt.Write(":");
        crt.PushText(c.typed);
        crt.PushKeys(c.keys);
        EXPECT_EQ(crt.ReadLine(c.maxLength), c.expected) << c.name;
        std::string row = crt.RowText(1);
        row.erase(row.find_last_not_of(' ') + 1);
        EXPECT_EQ(row, ":" + c.expected) << c.name << ": the echo shows the line";
    }
}

TEST(CrtTextTest, Utf8TakesACellACharacterAndOtherBytesShowAsThePcShowsThem) {
    MemoryCrt crt;
    crt.Write("my file \u010D\u0161\u017E.bin|\xE8\xC5x");
    EXPECT_EQ(crt.Cell(9, 1).glyph, U'\u010D');
    EXPECT_EQ(crt.Cell(11, 1).glyph, U'\u017E');
    EXPECT_EQ(crt.Cell(12, 1).glyph, U'.');
    // Bytes that are no UTF-8: the code page's glyphs, each byte a cell.
    EXPECT_EQ(crt.Cell(17, 1).glyph, U'\u03A6');
    EXPECT_EQ(crt.Cell(18, 1).glyph, U'\u253C');
    EXPECT_EQ(crt.Cell(19, 1).glyph, U'x');
    const std::string name = "my file \u010D\u0161\u017E.bin";
    EXPECT_EQ(crt.RowText(1).substr(0, name.size()), name);
    crt.ReadKey();
    EXPECT_EQ(crt.Display().ShownRow(0).substr(0, name.size()), name);
}

// Below 80 by 24 the cells would be clipped: the screen says what it needs instead, and a key
// pressed meanwhile answers nothing.
TEST(CrtKeyTest, TooSmallATerminalSaysSoAndTheKeyWaitGoesOnUntilItHasGrown) {
    MemoryCrt crt;
    crt.Write("Vyber si z nabidky");
    std::vector<std::string> shown;
    int waits = 0;
    crt.OnKeyWait([&](MemoryCrt& s) {
        shown.push_back(s.Display().ShownRow(0) + "|" + s.Display().ShownRow(2));
        if (++waits == 3) {
            s.ResizeTerminal(100, 30);
            s.PushKeys("b");
        }
    });
    crt.ResizeTerminal(20, 5);
    crt.PushKeys("a"); // typed while the question cannot be seen
    EXPECT_EQ(crt.ReadKey(), 'b');
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2], std::string(20, ' ') + "| mensi nez 80 x 24  ");
    EXPECT_EQ(shown[3], "Vyber si z nabidky" + std::string(82, ' ') + "|" + std::string(100, ' '))
        << "the cells again, and nothing of the message";
}

// A terminal of 24 rows shows every row but the last, the cursor where it is (hidden while it
// stands on the last row); the screen itself keeps its 25 rows.
TEST(CrtKeyTest, TwentyFourRowsShowAllButTheLastRow) {
    for (const int cursorRow : {25, 24, 1}) {
        SCOPED_TRACE(cursorRow);
        MemoryCrt crt;
        crt.ResizeTerminal(80, 24);
        EXPECT_EQ(crt.ShownRows(), 24);
        for (int row = 1; row <= 25; ++row) {
            crt.Write("r" + std::to_string(row) + (row < 25 ? "\r\n" : ""));
        }
        crt.GotoXY(3, cursorRow);
        crt.PushKeys("a");
        EXPECT_EQ(crt.ReadKey(), 'a') << "no message that the screen is too small";
        const pc::MemoryScreen& shown = crt.Display();
        EXPECT_EQ(shown.ShownRow(0).substr(0, 3), "r1 ");
        EXPECT_EQ(shown.ShownRow(23).substr(0, 4), "r24 ");
        EXPECT_EQ(crt.RowText(25).substr(0, 4), "r25 ");
        EXPECT_EQ(shown.CursorVisible(), cursorRow < 25);
        if (cursorRow < 25) {
            EXPECT_EQ(shown.CursorX(), 2);
            EXPECT_EQ(shown.CursorY(), cursorRow - 1);
        }
    }
}

TEST(CrtLineTest, TakesUpTo255Characters) {
    MemoryCrt crt;
    crt.PushKeys(std::string(300, 'n') + "\r");
    EXPECT_EQ(crt.ReadLine(), std::string(255, 'n'));
}

// The cells reach the screen at every key wait, bytes as the PC's code page shows them.
TEST(CrtKeyTest, KeyWaitShowsTheCellsOnTheScreen) {
    MemoryCrt crt;
    crt.GotoXY(3, 2);
    crt.TextColor(0x0E);
    crt.Write("A\x10\xB0");
    EXPECT_EQ(crt.Display().FlushCount(), 0);
    crt.ReadKey();
    ASSERT_EQ(crt.Display().FlushCount(), 1);
    EXPECT_EQ(crt.Display().ShownRow(1).substr(0, 9), "  A\u25BA\u2591");
    EXPECT_EQ(crt.Display().Shown().Get(2, 1).attr, 0x0E);
    EXPECT_EQ(crt.Display().CursorX(), 5);
    EXPECT_EQ(crt.Display().CursorY(), 1);
}

// Esc typed just before a letter cannot be told from Alt with it: a CRT program reads both as
// Esc and then the letter; keys without a character read as 0.
TEST(CrtKeyTest, AltWithALetterReadsAsEscThenTheLetter) {
    MemoryCrt crt;
    // As the terminal's decoder gives them: Alt+x, Alt+Shift+q, F1.
    const struct {
        std::uint16_t keyCode;
        std::uint8_t shiftState;
        std::string expected;
    } keys[] = {{0x2D00, pc::kAlt, "\x1bx"},
                {0x1000, pc::kAlt | pc::kShiftLeft, "\x1bQ"},
                {0x3B00, 0, std::string(1, '\0')}};
    for (const auto& [keyCode, shiftState, expected] : keys) {
        pc::InputEvent key;
        key.kind = pc::InputKind::Key;
        key.keyCode = keyCode;
        key.shiftState = shiftState;
        crt.PushEvent(key);
        std::string read;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            read += crt.ReadKey();
        }
        EXPECT_EQ(read, expected) << std::hex << keyCode;
    }
    EXPECT_EQ(crt.KeysLeft(), 0u);
}

} // namespace
