#include "pc/screen/InputDecoder.h"

#include "pc/screen/InputEvent.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pc::DecodedInput;
using pc::InputDecoder;
using pc::MouseReport;

std::vector<DecodedInput> DecodeAll(std::string_view bytes, bool linuxConsole = false) {
    InputDecoder decoder(linuxConsole);
    std::vector<DecodedInput> out;
    decoder.Feed(bytes, out);
    decoder.Timeout(out);
    return out;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::uint16_t keyCode;
};

void ExpectKeys(const std::vector<KeyCase>& cases, bool linuxConsole) {
    for (const KeyCase& c : cases) {
        const auto out = DecodeAll(c.bytes, linuxConsole);
        ASSERT_EQ(out.size(), 1u) << c.name;
        EXPECT_EQ(out[0].kind, DecodedInput::Kind::Key) << c.name;
        EXPECT_EQ(out[0].keyCode, c.keyCode)
            << c.name << ": got 0x" << std::hex << out[0].keyCode << " want 0x" << c.keyCode;
    }
}

TEST(InputDecoder, XtermSequencesGiveBiosKeyCodes) {
    ExpectKeys(
        {
            {"F1 (SS3)", "\x1bOP", 0x3B00},
            {"F4 (SS3)", "\x1bOS", 0x3E00},
            {"F1 (rxvt)", "\x1b[11~", 0x3B00},
            {"F5", "\x1b[15~", 0x3F00},
            {"F6", "\x1b[17~", 0x4000},
            {"F10", "\x1b[21~", 0x4400},
            {"F11", "\x1b[23~", 0x8500},
            {"F12", "\x1b[24~", 0x8600},
            {"Shift+F1", "\x1b[1;2P", 0x5400},
            {"Shift+F2", "\x1b[1;2Q", 0x5500},
            {"Shift+F1 (old SS3)", "\x1bO2P", 0x5400},
            {"Ctrl+F5", "\x1b[15;5~", 0x6200},
            {"Ctrl+F8", "\x1b[19;5~", 0x6500},
            {"Alt+F1", "\x1b[1;3P", 0x6800},
            {"Alt+F3", "\x1b[1;3R", 0x6A00},
            {"Alt+F9", "\x1b[20;3~", 0x7000},
            {"Shift+F12", "\x1b[24;2~", 0x8800},
            {"Ctrl+F11", "\x1b[23;5~", 0x8900},
            {"Alt+F12", "\x1b[24;3~", 0x8C00},
            {"Shift+F3 as F13", "\x1b[25~", 0x5600},
            {"Shift+F10 as F20", "\x1b[34~", 0x5D00},
            {"Up", "\x1b[A", 0x4800},
            {"Up (app cursor)", "\x1bOA", 0x4800},
            {"Down", "\x1b[B", 0x5000},
            {"Right", "\x1b[C", 0x4D00},
            {"Left", "\x1b[D", 0x4B00},
            {"Home", "\x1b[H", 0x4700},
            {"Home (vt)", "\x1b[1~", 0x4700},
            {"End", "\x1b[F", 0x4F00},
            {"End (vt)", "\x1b[4~", 0x4F00},
            {"End (SS3)", "\x1bOF", 0x4F00},
            {"Insert", "\x1b[2~", 0x5200},
            {"Delete", "\x1b[3~", 0x5300},
            {"PageUp", "\x1b[5~", 0x4900},
            {"PageDown", "\x1b[6~", 0x5100},
            {"Ctrl+Left", "\x1b[1;5D", 0x7300},
            {"Ctrl+Right", "\x1b[1;5C", 0x7400},
            {"Ctrl+Home", "\x1b[1;5H", 0x7700},
            {"Ctrl+End", "\x1b[1;5F", 0x7500},
            {"Ctrl+PageUp", "\x1b[5;5~", 0x8400},
            {"Ctrl+PageDown", "\x1b[6;5~", 0x7600},
            {"Ctrl+PageUp (rxvt)", "\x1b[5^", 0x8400},
            {"Ctrl+Insert", "\x1b[2;5~", 0x9200},
            {"Ctrl+Delete", "\x1b[3;5~", 0x9300},
            {"Alt+Up", "\x1b[1;3A", 0x9800},
            {"Alt+PageDown", "\x1b[6;3~", 0xA100},
            {"Alt+Up as Esc Esc", "\x1b\x1b[A", 0x9800},
            {"Shift+Up", "\x1b[1;2A", 0x4800},
            {"Shift+Tab", "\x1b[Z", 0x0F00},
            {"gray plus", "\x1bOk", 0x4E2B},
            {"gray minus", "\x1bOm", 0x4A2D},
            {"gray star", "\x1bOj", 0x372A},
            {"keypad Enter", "\x1bOM", 0xE00D},
            {"Ctrl+gray plus", "\x1bO5k", 0x9000},
            {"keypad 7", "\x1bOw", 0x4737},
            {"keypad 0", "\x1bOp", 0x5230},
            {"Ctrl+Enter (CSI u)", "\x1b[13;5u", 0x1C0A},
            {"Ctrl+Tab (modifyOtherKeys)", "\x1b[27;5;9~", 0x9400},
            {"Alt+x (CSI u)", "\x1b[120;3u", 0x2D00},
            {"gray plus (kitty)", "\x1b[57413u", 0x4E2B},
        },
        false);
}

TEST(InputDecoder, LinuxConsoleSequencesGiveBiosKeyCodes) {
    ExpectKeys(
        {
            {"F1", "\x1b[[A", 0x3B00},
            {"F5", "\x1b[[E", 0x3F00},
            {"F6", "\x1b[17~", 0x4000},
            {"Shift+F1", "\x1b[23~", 0x5400},
            {"Shift+F2", "\x1b[24~", 0x5500},
            {"Shift+F5", "\x1b[28~", 0x5800},
            {"Shift+F10", "\x1b[34~", 0x5D00},
            {"gray plus", "\x1bOl", 0x4E2B},
            {"gray minus", "\x1bOS", 0x4A2D},
            {"gray star", "\x1bOR", 0x372A},
            {"Home", "\x1b[1~", 0x4700},
        },
        true);
}

TEST(InputDecoder, PlainAndControlBytesGiveBiosKeyCodes) {
    ExpectKeys(
        {
            {"a", "a", 0x1E61},
            {"A", "A", 0x1E41},
            {"x", "x", 0x2D78},
            {"1", "1", 0x0231},
            {"0", "0", 0x0B30},
            {"!", "!", 0x0221},
            {"space", " ", 0x3920},
            {"plus (main keys)", "+", 0x0D2B},
            {"minus (main keys)", "-", 0x0C2D},
            {"Enter", "\r", 0x1C0D},
            {"Ctrl+Enter", "\n", 0x1C0A},
            {"Tab", "\t", 0x0F09},
            {"Backspace (DEL)", "\x7f", 0x0E08},
            {"Backspace (BS)", "\x08", 0x0E08},
            {"Ctrl+A", "\x01", 0x1E01},
            {"Ctrl+Y", "\x19", 0x1519},
            {"Ctrl+C", "\x03", 0x2E03},
            {"Ctrl+Space", std::string(1, '\0'), 0x0300},
            {"Esc alone", "\x1b", 0x011B},
            {"Alt+x", "\x1bx", 0x2D00},
            {"Alt+X", "\x1bX", 0x2D00},
            {"Alt+d",
             "\x1b"
             "d",
             0x2000},
            {"Alt+p", "\x1bp", 0x1900},
            {"Alt+1",
             "\x1b"
             "1",
             0x7800},
            {"Alt+0",
             "\x1b"
             "0",
             0x8100},
            {"Alt+Enter", "\x1b\r", 0x1C00},
            {"Alt+Backspace", "\x1b\x7f", 0x0E00},
        },
        false);
}

TEST(InputDecoder, EscBeforeAnotherEscapeStandsAlone) {
    // Esc pressed, then Alt+S (tmux and slow links deliver both at once); Esc twice.
    const auto escAltS = DecodeAll("\x1b\x1bs");
    ASSERT_EQ(escAltS.size(), 2u);
    EXPECT_EQ(escAltS[0].keyCode, 0x011B);
    EXPECT_EQ(escAltS[1].keyCode, 0x1F00);
    const auto twice = DecodeAll("\x1b\x1b");
    ASSERT_EQ(twice.size(), 2u);
    EXPECT_EQ(twice[0].keyCode, 0x011B);
    EXPECT_EQ(twice[1].keyCode, 0x011B);
}

TEST(InputDecoder, ReportsShiftStateAndTypedCharacter) {
    const auto shiftF1 = DecodeAll("\x1b[1;2P");
    ASSERT_EQ(shiftF1.size(), 1u);
    EXPECT_EQ(shiftF1[0].shiftState, pc::kShiftLeft);
    EXPECT_EQ(shiftF1[0].character, 0u);

    const auto ctrlAltDel = DecodeAll("\x1b[3;7~");
    ASSERT_EQ(ctrlAltDel.size(), 1u);
    EXPECT_EQ(ctrlAltDel[0].shiftState, pc::kCtrl | pc::kAlt);

    const auto letter = DecodeAll("q");
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_EQ(letter[0].character, U'q');
    EXPECT_EQ(letter[0].shiftState, 0);

    const auto altLetter = DecodeAll("\x1bq");
    ASSERT_EQ(altLetter.size(), 1u);
    EXPECT_EQ(altLetter[0].character, 0u); // Alt+Q types nothing
    EXPECT_EQ(altLetter[0].shiftState, pc::kAlt);

    const auto czech = DecodeAll("\xc5\x99"); // r with caron
    ASSERT_EQ(czech.size(), 1u);
    EXPECT_EQ(czech[0].keyCode, 0);
    EXPECT_EQ(czech[0].character, U'\u0159');

    // With Alt sending Esc, the bytes xterm's eighth-bit Alt+S would give are just "ó", typed
    // on a Czech keyboard.
    const auto acute = DecodeAll("\xc3\xb3");
    ASSERT_EQ(acute.size(), 1u);
    EXPECT_EQ(acute[0].character, U'\u00F3');
    EXPECT_EQ(acute[0].shiftState, 0);
}

TEST(InputDecoder, SequencesSplitAcrossReadsWaitForTheirEnd) {
    const std::string sequences = "\x1b[15;5~"
                                  "\x1bOk"
                                  "\x1b[<0;12;5M"
                                  "\xc5\x99"
                                  "z";
    for (std::size_t split = 1; split < sequences.size(); ++split) {
        InputDecoder decoder;
        std::vector<DecodedInput> out;
        decoder.Feed(sequences.substr(0, split), out);
        decoder.Feed(sequences.substr(split), out);
        EXPECT_FALSE(decoder.Pending()) << "split at " << split;
        ASSERT_EQ(out.size(), 5u) << "split at " << split;
        EXPECT_EQ(out[0].keyCode, 0x6200);
        EXPECT_EQ(out[1].keyCode, 0x4E2B);
        EXPECT_EQ(out[2].kind, DecodedInput::Kind::Mouse);
        EXPECT_EQ(out[3].character, U'\u0159');
        EXPECT_EQ(out[4].keyCode, 0x2C7A);
    }
}

TEST(InputDecoder, EscWaitsForTheTimeoutAndThenStandsAlone) {
    InputDecoder decoder;
    std::vector<DecodedInput> out;
    decoder.Feed("\x1b", out);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(decoder.Pending());
    decoder.Timeout(out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].keyCode, 0x011B);

    // Esc then '[' that never became a sequence: Esc, then the bracket as typed.
    out.clear();
    decoder.Feed("\x1b[", out);
    EXPECT_TRUE(out.empty());
    decoder.Timeout(out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].keyCode, 0x011B);
    EXPECT_EQ(out[1].keyCode, 0x1A5B);
}

TEST(InputDecoder, UnknownSequencesAreSwallowedWhole) {
    // Device attribute answers, unmapped keys and Alt with a letter no PC key has must not leak
    // their bytes as typed characters.
    for (const char* bytes :
         {"\x1b[?62;22c", "\x1b[99~", "\x1b[1;5E", "\x1b[<65;3;3M", "\x1b\xc5\x99"}) {
        EXPECT_TRUE(DecodeAll(bytes).empty()) << bytes + 1;
    }
}

TEST(InputDecoder, FocusReportsAreNoKeys) {
    // The window gaining and losing the keyboard; a key with the same final byte still is one.
    for (const char* bytes : {"\x1b[I", "\x1b[O"}) {
        const std::vector<DecodedInput> out = DecodeAll(bytes);
        ASSERT_EQ(out.size(), 1u) << bytes + 1;
        EXPECT_EQ(out[0].kind, DecodedInput::Kind::Focus) << bytes + 1;
    }
    const std::vector<DecodedInput> typed = DecodeAll("\x1b[Ix\x1b[O");
    ASSERT_EQ(typed.size(), 3u);
    EXPECT_EQ(typed[1].kind, DecodedInput::Kind::Key);
    EXPECT_EQ(typed[1].character, U'x');
}

TEST(InputDecoder, BadUtf8TypesNothingAndWhatFollowsIsReadAfresh) {
    for (const char* bytes : {"\xF8\x80\x80\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80"}) {
        const auto out = DecodeAll(std::string(bytes) + "z");
        ASSERT_EQ(out.size(), 1u) << bytes;
        EXPECT_EQ(out[0].character, U'z') << bytes;
    }
    // A sequence cut short by the end of the input types nothing either.
    EXPECT_TRUE(DecodeAll("\xE2\x82").empty());
}

TEST(InputDecoder, MouseReports) {
    struct MouseCase {
        const char* name;
        std::string bytes;
        MouseReport::Action action;
        std::uint8_t button;
        std::uint8_t shiftState;
        int x, y;
    };
    const MouseCase cases[] = {
        {"SGR left press", "\x1b[<0;1;1M", MouseReport::Action::Press, pc::kButtonLeft, 0, 0, 0},
        {"SGR left release", "\x1b[<0;80;25m", MouseReport::Action::Release, pc::kButtonLeft, 0, 79,
         24},
        {"SGR right press", "\x1b[<2;10;3M", MouseReport::Action::Press, pc::kButtonRight, 0, 9, 2},
        {"SGR drag with left", "\x1b[<32;40;12M", MouseReport::Action::Motion, pc::kButtonLeft, 0,
         39, 11},
        {"SGR ctrl+press", "\x1b[<16;5;5M", MouseReport::Action::Press, pc::kButtonLeft, pc::kCtrl,
         4, 4},
        {"SGR far column", "\x1b[<0;300;70M", MouseReport::Action::Press, pc::kButtonLeft, 0, 299,
         69},
        {"legacy press", std::string("\x1b[M") + char(32) + char(33 + 4) + char(33 + 2),
         MouseReport::Action::Press, pc::kButtonLeft, 0, 4, 2},
        {"legacy release", std::string("\x1b[M") + char(32 + 3) + char(33 + 4) + char(33 + 2),
         MouseReport::Action::Release, 0, 0, 4, 2},
    };
    for (const MouseCase& c : cases) {
        const auto out = DecodeAll(c.bytes);
        ASSERT_EQ(out.size(), 1u) << c.name;
        ASSERT_EQ(out[0].kind, DecodedInput::Kind::Mouse) << c.name;
        EXPECT_EQ(out[0].mouse.action, c.action) << c.name;
        EXPECT_EQ(out[0].mouse.button, c.button) << c.name;
        EXPECT_EQ(out[0].mouse.shiftState, c.shiftState) << c.name;
        EXPECT_EQ(out[0].mouse.x, c.x) << c.name;
        EXPECT_EQ(out[0].mouse.y, c.y) << c.name;
    }
}

TEST(InputDecoder, AMouseReportBeforeTheFirstColumnOrRowIsDropped) {
    // A legacy report carries each position plus 32; a terminal that cannot code a column
    // (beyond 223) sends a 0 byte there. SGR counts from 1 as well.
    for (const std::string& bytes : {std::string("\x1b[M \0!", 6), std::string("\x1b[M !\0", 6),
                                     std::string("\x1b[<0;0;5M"), std::string("\x1b[<0;5;0m")}) {
        const auto out = DecodeAll(bytes + "a");
        ASSERT_EQ(out.size(), 1u) << bytes;
        EXPECT_EQ(out[0].kind, DecodedInput::Kind::Key);
        EXPECT_EQ(out[0].character, U'a');
    }
}

} // namespace
