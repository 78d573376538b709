#include "pc/screen/FrameEncoder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

using pc::Cell;
using pc::CellBuffer;
using pc::ColourMode;
using pc::FrameEncoder;

// Enough of a terminal to replay what the encoder sends: cursor positioning (CUP, CUF),
// clearing, the colour codes of the sixteen-colour mode, UTF-8 glyphs, no autowrap.
class ReplayTerminal {
public:
    ReplayTerminal(int width, int height) : screen_(width, height) {}

    void Feed(const std::string& bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                ASSERT_EQ(bytes[i + 1], '[') << "only CSI sequences are expected";
                std::size_t end = i + 2;
                while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
                    ++end;
                }
                ASSERT_LT(end, bytes.size());
                Csi(bytes.substr(i + 2, end - i - 2), bytes[end]);
                i = end + 1;
                continue;
            }
            ASSERT_GE(c, 0x20u) << "raw control byte sent";
            char32_t glyph = 0;
            std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            glyph = length == 1 ? c : c & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) {
                glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            }
            i += length;
            screen_.Put(x_, y_, Cell{glyph, attr_});
            if (x_ + 1 < screen_.Width()) {
                ++x_;
            }
        }
    }
    const CellBuffer& Screen() const { return screen_; }
    bool CursorVisible() const { return cursorVisible_; }
    int X() const { return x_; }
    int Y() const { return y_; }

private:
    static std::vector<int> Params(const std::string& text) {
        std::vector<int> params;
        int value = 0;
        bool any = false;
        for (char ch : text) {
            if (ch == ';') {
                params.push_back(any ? value : 0);
                value = 0;
                any = false;
            } else if (ch >= '0' && ch <= '9') {
                value = value * 10 + (ch - '0');
                any = true;
            }
        }
        params.push_back(any ? value : 0);
        return params;
    }

    void Csi(const std::string& text, char final) {
        static constexpr int kPcOfAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
        const auto p = Params(text);
        switch (final) {
        case 'H':
            y_ = std::max(p[0], 1) - 1;
            x_ = p.size() > 1 ? std::max(p[1], 1) - 1 : 0;
            break;
        case 'C':
            x_ += std::max(p[0], 1);
            break;
        case 'J':
            screen_.Fill(Cell{U' ', attr_});
            break;
        case 'm':
            for (int v : p) {
                if (v == 0) {
                    attr_ = 0x07;
                } else if (v == 5) {
                    attr_ |= 0x80;
                } else if (v >= 30 && v <= 37) {
                    attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | kPcOfAnsi[v - 30]);
                } else if (v >= 90 && v <= 97) {
                    attr_ = static_cast<std::uint8_t>((attr_ & 0xF0) | 8 | kPcOfAnsi[v - 90]);
                } else if (v >= 40 && v <= 47) {
                    attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | kPcOfAnsi[v - 40] << 4);
                } else {
                    ADD_FAILURE() << "unexpected colour code " << v;
                }
            }
            break;
        case 'q': // cursor shape
            ASSERT_TRUE(text == "2 " || text == "4 ") << text;
            break;
        case 'h':
        case 'l':
            ASSERT_EQ(text, "?25");
            cursorVisible_ = final == 'h';
            break;
        default:
            ADD_FAILURE() << "unexpected sequence final " << final;
        }
    }

    CellBuffer screen_;
    int x_ = 0;
    int y_ = 0;
    std::uint8_t attr_ = 0x07;
    bool cursorVisible_ = true;
};

CellBuffer Desktop(int width, int height) {
    CellBuffer frame(width, height);
    frame.Fill(Cell{U'\u2591', 0x71});
    return frame;
}

TEST(FrameEncoder, RandomEditsReplayToTheSameScreen) {
    std::mt19937 random(12345);
    CellBuffer frame = Desktop(37, 11);
    FrameEncoder encoder(ColourMode::Ansi16);
    ReplayTerminal terminal(37, 11);
    std::string out;
    encoder.Encode(frame, 0, 0, false, out);
    terminal.Feed(out);
    ASSERT_EQ(terminal.Screen(), frame);
    const char32_t glyphs[] = {U'a', U'Z', U' ', U'\u2550', U'\u2588', U'\u00E9', U'\u2591'};
    for (int round = 0; round < 200; ++round) {
        const int edits = static_cast<int>(random() % 30);
        for (int e = 0; e < edits; ++e) {
            const int x = static_cast<int>(random() % 37);
            const int y = static_cast<int>(random() % 11);
            const auto attr = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 256 : 0x71);
            frame.Put(x, y, Cell{glyphs[random() % std::size(glyphs)], attr});
        }
        const int cx = static_cast<int>(random() % 37);
        const int cy = static_cast<int>(random() % 11);
        const bool visible = random() % 2 == 0;
        out.clear();
        encoder.Encode(frame, cx, cy, visible, out);
        terminal.Feed(out);
        ASSERT_EQ(terminal.Screen(), frame) << "round " << round;
        ASSERT_EQ(terminal.CursorVisible(), visible) << "round " << round;
        if (visible) {
            ASSERT_EQ(terminal.X(), cx);
            ASSERT_EQ(terminal.Y(), cy);
        }
    }
}

TEST(FrameEncoder, OneChangedCellCostsAMoveAndTheGlyph) {
    struct Case {
        const char* name;
        Cell cell;
        std::string expected;
    };
    const Case cases[] = {
        {"same colours", Cell{U'X', 0x71}, "\x1b[11;21HX"},
        {"new colours", Cell{U'X', 0x1E}, "\x1b[11;21H\x1b[0;93;44mX"},
        {"box glyph", Cell{U'\u2554', 0x71}, "\x1b[11;21H\xe2\x95\x94"},
    };
    for (const Case& c : cases) {
        CellBuffer frame = Desktop(80, 25);
        FrameEncoder encoder(ColourMode::Ansi16);
        std::string out;
        encoder.Encode(frame, 0, 0, false, out);
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        EXPECT_EQ(out, "") << c.name << ": an unchanged frame sends nothing";
        frame.Put(20, 10, c.cell);
        encoder.Encode(frame, 0, 0, false, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(FrameEncoder, InvalidateRedrawsEverythingAndShowsTheCursorAgain) {
    struct Case {
        const char* name;
        bool marked;
        int cursorX, cursorY;
    };
    // A blank frame with the cursor at the corner needs nothing drawn after the clear: the
    // cursor must be shown again all the same.
    const Case cases[] = {{"marked frame", true, 2, 1}, {"blank frame", false, 0, 0}};
    for (const Case& c : cases) {
        CellBuffer frame(10, 3);
        frame.Fill(Cell{U' ', 0x71}); // the clear alone draws this
        if (c.marked) {
            frame.Put(4, 1, Cell{U'Q', 0x4F});
        }
        FrameEncoder encoder(ColourMode::Ansi16);
        std::string out;
        encoder.Encode(frame, c.cursorX, c.cursorY, true, out);
        encoder.Invalidate();
        out.clear();
        encoder.Encode(frame, c.cursorX, c.cursorY, true, out);
        // A terminal someone else used meanwhile: other text, cursor hidden.
        ReplayTerminal terminal(10, 3);
        terminal.Feed("garbage left by someone else\x1b[?25l");
        terminal.Feed(out);
        EXPECT_EQ(terminal.Screen(), frame) << c.name;
        EXPECT_TRUE(terminal.CursorVisible()) << c.name;
        EXPECT_EQ(terminal.X(), c.cursorX) << c.name;
        EXPECT_EQ(terminal.Y(), c.cursorY) << c.name;
    }
}

TEST(FrameEncoder, ControlCharactersAreDrawnAsTheirPcSymbols) {
    CellBuffer frame(4, 1);
    frame.Put(0, 0, Cell{U'\x1b', 0x07});
    frame.Put(1, 0, Cell{U'\x07', 0x07});
    frame.Put(2, 0, Cell{U'\u009b', 0x07});
    FrameEncoder encoder(ColourMode::Ansi16);
    std::string out;
    encoder.Encode(frame, 0, 0, false, out);
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    EXPECT_EQ(out.find("\xc2\x9b"), std::string::npos);
    EXPECT_NE(out.find("\xe2\x86\x90"), std::string::npos); // U+2190 for 0x1B
    EXPECT_NE(out.find("\xe2\x80\xa2"), std::string::npos); // U+2022 for 0x07
}

TEST(FrameEncoder, AttributeSequencesPerColourMode) {
    struct Case {
        ColourMode mode;
        std::uint8_t attr;
        const char* expected;
    };
    const Case cases[] = {
        {ColourMode::Ansi16, 0x1E, "\x1b[0;93;44m"},
        {ColourMode::Ansi16, 0x07, "\x1b[0;37;40m"},
        {ColourMode::Ansi16, 0x4F, "\x1b[0;97;41m"},
        {ColourMode::Ansi16, 0xF4, "\x1b[0;31;47;5m"},
        {ColourMode::Ansi16, 0x36, "\x1b[0;33;46m"},
        {ColourMode::Ansi8, 0x1E, "\x1b[0;1;33;44m"},
        {ColourMode::Ansi8, 0x70, "\x1b[0;30;47m"},
        {ColourMode::TrueColour, 0x16, "\x1b[0;38;2;170;85;0;48;2;0;0;170m"},
        {ColourMode::TrueColour, 0x8F, "\x1b[0;38;2;255;255;255;48;2;0;0;0;5m"},
        {ColourMode::Monochrome, 0x07, "\x1b[0m"},
        {ColourMode::Monochrome, 0x0F, "\x1b[0;1m"},
        {ColourMode::Monochrome, 0x01, "\x1b[0;4m"},
        {ColourMode::Monochrome, 0x70, "\x1b[0;7m"},
        {ColourMode::Monochrome, 0x00, "\x1b[0;8m"},
        {ColourMode::Monochrome, 0x87, "\x1b[0;5m"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FrameEncoder(c.mode).AttributeSequence(c.attr), c.expected)
            << "mode " << static_cast<int>(c.mode) << " attr 0x" << std::hex << int{c.attr};
    }
}

TEST(FrameEncoder, LooksOfBlackAndWhiteAndMonochromeScreens) {
    struct Case {
        ColourMode mode;
        pc::ScreenLook look;
        std::uint8_t attr;
        const char* expected;
    };
    using pc::ScreenLook;
    const Case cases[] = {
        // Greys: each colour's brightness; bright yellow on blue is near white on black.
        {ColourMode::TrueColour, ScreenLook::Greys, 0x1E, "\x1b[0;38;2;236;236;236;48;2;18;18;18m"},
        {ColourMode::TrueColour, ScreenLook::Greys, 0x70, "\x1b[0;38;2;0;0;0;48;2;170;170;170m"},
        {ColourMode::Ansi16, ScreenLook::Greys, 0x1E, "\x1b[0;97;40m"},
        {ColourMode::Ansi16, ScreenLook::Greys, 0x72, "\x1b[0;90;47m"},
        {ColourMode::Ansi16, ScreenLook::Greys, 0x07, "\x1b[0;37;40m"},
        {ColourMode::Ansi8, ScreenLook::Greys, 0x78, "\x1b[0;1;30;47m"},
        // Monochrome: the adapter's meanings, whatever colours the terminal has.
        {ColourMode::TrueColour, ScreenLook::Monochrome, 0x0F,
         "\x1b[0;1;38;2;255;255;255;48;2;0;0;0m"},
        {ColourMode::TrueColour, ScreenLook::Monochrome, 0x70,
         "\x1b[0;7;38;2;170;170;170;48;2;0;0;0m"},
        {ColourMode::Ansi16, ScreenLook::Monochrome, 0x01, "\x1b[0;4m"},
        {ColourMode::Ansi16, ScreenLook::Monochrome, 0x70, "\x1b[0;7m"},
        {ColourMode::Ansi16, ScreenLook::Monochrome, 0x1E, "\x1b[0;1m"},
    };
    for (const Case& c : cases) {
        FrameEncoder encoder(c.mode);
        encoder.SetLook(c.look);
        EXPECT_EQ(encoder.AttributeSequence(c.attr), c.expected)
            << "mode " << static_cast<int>(c.mode) << " look " << static_cast<int>(c.look)
            << " attr 0x" << std::hex << int{c.attr};
    }
}

TEST(FrameEncoder, TrueColourShowsTheTextColoursAndRedrawsWhenTheyChange) {
    FrameEncoder encoder(ColourMode::TrueColour);
    CellBuffer frame(4, 2);
    frame.Fill(Cell{U'x', 0x1E});
    std::string out;
    encoder.Encode(frame, 0, 0, false, out);
    out.clear();
    encoder.Encode(frame, 0, 0, false, out);
    EXPECT_EQ(out, "") << "nothing changed";

    pc::TextColours darker = pc::StandardTextColours();
    darker[1] = {0, 0, 10};
    darker[14] = {20, 30, 40};
    encoder.SetTextColours(darker);
    encoder.Encode(frame, 0, 0, false, out);
    EXPECT_NE(out.find("\x1b[0;38;2;20;30;40;48;2;0;0;10m"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 8) << "every cell drawn again";

    // The terminal's own colours do not follow the table.
    FrameEncoder ansi(ColourMode::Ansi16);
    out.clear();
    ansi.Encode(frame, 0, 0, false, out);
    out.clear();
    ansi.SetTextColours(darker);
    ansi.Encode(frame, 0, 0, false, out);
    EXPECT_EQ(out, "");
}

TEST(FrameEncoder, ColourModeFromEnvironment) {
    struct Case {
        const char* term;
        const char* colorTerm;
        const char* noColor;
        ColourMode expected;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, nullptr, ColourMode::Ansi16},
        {"tmux-256color", "truecolor", nullptr, ColourMode::TrueColour},
        {"xterm", "24bit", nullptr, ColourMode::TrueColour},
        {"linux", nullptr, nullptr, ColourMode::Ansi8},
        {"screen", "", nullptr, ColourMode::Ansi16},
        {"vt100", nullptr, nullptr, ColourMode::Monochrome},
        {"dumb", "truecolor", nullptr, ColourMode::Monochrome},
        {nullptr, nullptr, nullptr, ColourMode::Monochrome},
        {"xterm", "truecolor", "1", ColourMode::Monochrome},
        {"xterm", nullptr, "", ColourMode::Ansi16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::ColourModeFromEnvironment(c.term, c.colorTerm, c.noColor), c.expected)
            << (c.term ? c.term : "(no TERM)");
    }
}

} // namespace

namespace {

TEST(FrameEncoder, CursorShapeIsSentWhenItChanges) {
    struct Step {
        bool visible;
        bool block;
        const char* expectedShape; // nullptr: no shape sequence
    };
    const Step steps[] = {
        {false, false, nullptr},   // hidden: nothing to shape yet
        {true, false, "\x1b[4 q"}, // first shown: the PC's underline
        {true, false, nullptr},    // unchanged
        {true, true, "\x1b[2 q"},  // overwrite: block
        {false, false, nullptr},   // hidden again
        {true, false, "\x1b[4 q"},
    };
    CellBuffer frame(10, 2);
    FrameEncoder encoder(ColourMode::Ansi16);
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        encoder.SetCursorBlock(steps[i].block);
        std::string out;
        encoder.Encode(frame, 3, 1, steps[i].visible, out);
        const bool hasShape = out.find(" q") != std::string::npos;
        EXPECT_EQ(hasShape, steps[i].expectedShape != nullptr) << "step " << i;
        if (steps[i].expectedShape != nullptr) {
            EXPECT_NE(out.find(steps[i].expectedShape), std::string::npos) << "step " << i;
        }
    }
    EXPECT_TRUE(encoder.CursorShapeChanged());

    FrameEncoder console(ColourMode::Ansi8, false); // the Linux console: never
    std::string out;
    console.SetCursorBlock(true);
    console.Encode(frame, 3, 1, true, out);
    EXPECT_EQ(out.find(" q"), std::string::npos);
    EXPECT_FALSE(console.CursorShapeChanged());
}

} // namespace
