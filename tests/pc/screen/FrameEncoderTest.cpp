#include "pc/screen/FrameEncoder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>

namespace {

using pc::Cell;
using pc::CellBuffer;
using pc::ColourMode;
using pc::FrameEncoder;

// Enough of a terminal to replay what the encoder sends: cursor positioning (CUP, CUF),
// clearing, the colour codes of the sixteen-colour mode (or, on a monochrome terminal, bold,
// underline, reverse, conceal and blink), UTF-8 glyphs or ASCII with the DEC line drawing set
// in G0, no autowrap.
class ReplayTerminal {
public:
    enum class Kind : std::uint8_t { Colour, Monochrome };
    // On a monochrome terminal a cell's attribute byte holds its styles.
    static constexpr std::uint8_t kBold = 0x01, kUnderline = 0x02, kReverse = 0x04, kConceal = 0x08,
                                  kBlink = 0x10;

    ReplayTerminal(int width, int height, Kind kind = Kind::Colour,
                   pc::TerminalCharset charset = pc::TerminalCharset::Utf8)
        : screen_(width, height), kind_(kind), charset_(charset),
          attr_(kind == Kind::Colour ? 0x07 : 0) {}

    // The attribute (or styles) a cell drawn after these sequences gets.
    static std::uint8_t AttrAfter(const std::string& sequences, Kind kind) {
        ReplayTerminal terminal(1, 1, kind);
        terminal.Feed(sequences);
        return terminal.attr_;
    }

    void Feed(const std::string& bytes) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1b) {
                ASSERT_LT(i + 1, bytes.size());
                if (bytes[i + 1] == '(') {
                    ASSERT_LT(i + 2, bytes.size());
                    ASSERT_TRUE(bytes[i + 2] == '0' || bytes[i + 2] == 'B');
                    lineDrawing_ = bytes[i + 2] == '0';
                    i += 3;
                    continue;
                }
                ASSERT_EQ(bytes[i + 1], '[') << "only CSI and G0 sequences are expected";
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
            if (charset_ == pc::TerminalCharset::Ascii) {
                ASSERT_LT(c, 0x80u) << "a byte above ASCII sent to an ASCII terminal";
            }
            glyph = length == 1 ? c : c & (0xFF >> (length + 1));
            for (std::size_t k = 1; k < length; ++k) {
                glyph = (glyph << 6) | (static_cast<unsigned char>(bytes[i + k]) & 0x3F);
            }
            if (lineDrawing_ && glyph >= 0x5F && glyph <= 0x7E) {
                glyph = kDecSpecialGraphics[glyph - 0x5F];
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
            // Erased with the background colour alone: styles do not reach the blanks.
            screen_.Fill(Cell{U' ', kind_ == Kind::Colour ? attr_ : std::uint8_t{0}});
            break;
        case 'm':
            if (kind_ == Kind::Monochrome) {
                MonochromeStyles(p);
                break;
            }
            for (int v : p) {
                if (v == 0) {
                    attr_ = 0x07;
                } else if (v == 1) {
                    attr_ |= 0x08; // the Linux console brightens by bold
                } else if (v == 5) {
                    attr_ |= 0x80;
                } else if (v >= 30 && v <= 37) {
                    attr_ = static_cast<std::uint8_t>((attr_ & 0xF8) | kPcOfAnsi[v - 30]);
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

    void MonochromeStyles(const std::vector<int>& p) {
        for (std::size_t k = 0; k < p.size(); ++k) {
            switch (p[k]) {
            case 0:
                attr_ = 0;
                break;
            case 1:
                attr_ |= kBold;
                break;
            case 4:
                attr_ |= kUnderline;
                break;
            case 5:
                attr_ |= kBlink;
                break;
            case 7:
                attr_ |= kReverse;
                break;
            case 8:
                attr_ |= kConceal;
                break;
            case 38:
            case 48: // a 24-bit colour: the monochrome screen's grey levels
                ASSERT_LT(k + 4, p.size());
                ASSERT_EQ(p[k + 1], 2);
                k += 4;
                break;
            default:
                ADD_FAILURE() << "unexpected monochrome code " << p[k];
            }
        }
    }

    // What the DEC special graphics set shows for 0x5F-0x7E.
    static constexpr char32_t kDecSpecialGraphics[32] = {
        U' ',      U'\u25C6', U'\u2592', U'\u2409', U'\u240C', U'\u240D', U'\u240A', U'\u00B0',
        U'\u00B1', U'\u2424', U'\u240B', U'\u2518', U'\u2510', U'\u250C', U'\u2514', U'\u253C',
        U'\u23BA', U'\u23BB', U'\u2500', U'\u23BC', U'\u23BD', U'\u251C', U'\u2524', U'\u2534',
        U'\u252C', U'\u2502', U'\u2264', U'\u2265', U'\u03C0', U'\u2260', U'\u00A3', U'\u00B7',
    };

    CellBuffer screen_;
    Kind kind_;
    pc::TerminalCharset charset_;
    bool lineDrawing_ = false;
    int x_ = 0;
    int y_ = 0;
    std::uint8_t attr_;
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
    // The eight colours with bold show every attribute apart, so the replay can tell them all.
    FrameEncoder encoder(ColourMode::Ansi8);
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
        // Where the terminal's own colour would wash a text out, another keeps the contrast
        // on the same paper: brown on cyan as dark grey, white titles and the focus on grey
        // as bright blue, the focused and the default button's texts on green as blue and
        // red, apart from the plain black ones.
        {ColourMode::Ansi16, 0x36, "\x1b[0;90;46m"},
        {ColourMode::Ansi16, 0x7F, "\x1b[0;94;47m"},
        {ColourMode::Ansi16, 0x2F, "\x1b[0;34;42m"},
        {ColourMode::Ansi16, 0x2B, "\x1b[0;31;42m"},
        {ColourMode::Ansi16, 0x70, "\x1b[0;30;47m"},
        {ColourMode::Ansi16, 0x20, "\x1b[0;30;42m"},
        {ColourMode::Ansi256, 0x7F, "\x1b[0;38;5;231;48;5;248m"},
        {ColourMode::Ansi256, 0x1E, "\x1b[0;38;5;227;48;5;19m"},
        {ColourMode::Ansi256, 0xF6, "\x1b[0;38;5;130;48;5;248;5m"},
        {ColourMode::Ansi256, 0x08, "\x1b[0;38;5;240;48;5;16m"},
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

// Up to half the screen in colours that changed: those cells only, without a clear; more is
// cheaper cleared and drawn whole.
TEST(FrameEncoder, ANewColourTableDrawsOnlyTheCellsInAColourThatChanged) {
    FrameEncoder encoder(ColourMode::TrueColour);
    CellBuffer frame(4, 2);
    frame.Fill(Cell{U'y', 0x07}); // light grey on black
    for (int x = 0; x < 4; ++x) {
        frame.Put(x, 0, Cell{U'x', 0x1E}); // yellow on blue
    }
    std::string out;
    encoder.Encode(frame, 0, 0, false, out);
    pc::TextColours colours = pc::StandardTextColours();
    struct Step {
        std::size_t colour;
        int xs, ys; // the cells drawn again
    };
    for (const Step& step : {Step{14, 4, 0}, Step{0, 0, 4}, Step{3, 0, 0}, Step{1, 4, 0}}) {
        SCOPED_TRACE(step.colour);
        colours[step.colour] = {5, 6, 7};
        encoder.SetTextColours(colours);
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        EXPECT_EQ(out.find("\x1b[2J"), std::string::npos) << "no clear, no full redraw";
        EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), step.xs);
        EXPECT_EQ(std::count(out.begin(), out.end(), 'y'), step.ys);
    }
    // In the new colours: the last cells drawn start with their colour sequence.
    EXPECT_NE(out.find("\x1b[0;38;2;5;6;7;48;2;5;6;7mxxxx"), std::string::npos) << out;
    // Both kinds of cell: the whole screen, cleared first.
    colours[7] = {1, 1, 1};
    colours[14] = {2, 2, 2};
    encoder.SetTextColours(colours);
    out.clear();
    encoder.Encode(frame, 0, 0, false, out);
    EXPECT_NE(out.find("\x1b[2J"), std::string::npos) << out;
}

TEST(FrameEncoder, ThroughThePaletteANewColourTableCostsOnlyItsChangedEntries) {
    FrameEncoder encoder(ColourMode::TrueColour);
    CellBuffer frame(4, 2);
    frame.Fill(Cell{U'x', 0x1E}); // yellow on blue
    std::string out;
    encoder.Encode(frame, 0, 0, false, out);
    encoder.UsePalette();
    out.clear();
    encoder.Encode(frame, 0, 0, false, out);
    // The sixteen entries first (PC colour 14 is the terminal's bright yellow, 11), then the
    // cells in the sixteen colours.
    EXPECT_EQ(std::count(out.begin(), out.end(), ']'), 16);
    EXPECT_NE(out.find("\x1b]4;11;rgb:ff/ff/55\x1b\\"), std::string::npos) << out;
    EXPECT_NE(out.find("\x1b[0;93;44m"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 8) << "drawn once in those colours";

    pc::TextColours colours = pc::StandardTextColours();
    colours[1] = {1, 2, 3};
    encoder.SetTextColours(colours);
    out.clear();
    encoder.Encode(frame, 0, 0, false, out);
    EXPECT_EQ(out, "\x1b]4;4;rgb:01/02/03\x1b\\") << "PC colour 1 is the terminal's blue, 4";

    // The grey look draws its own greys: its cells are drawn again.
    encoder.SetLook(pc::ScreenLook::Greys);
    encoder.Encode(frame, 0, 0, false, out);
    colours[14] = {0, 0, 0};
    encoder.SetTextColours(colours);
    out.clear();
    encoder.Encode(frame, 0, 0, false, out);
    EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), 8);

    FrameEncoder ansi(ColourMode::Ansi16);
    ansi.UsePalette();
    EXPECT_FALSE(ansi.UsesPalette()) << "only true colour shows the table";
}

// A monochrome screen as the programs draw it: an inverse menu bar whose first cell starts
// the frame, a plain desktop, a dialog with an underlined and a bright line, an inverse
// status line.
CellBuffer MonochromeScreen(int width, int height) {
    CellBuffer frame(width, height);
    frame.Fill(Cell{U' ', 0x07});
    const auto text = [&frame](int x, int y, std::u32string_view glyphs, std::uint8_t attr) {
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            frame.Put(x + static_cast<int>(i), y, Cell{glyphs[i], attr});
        }
    };
    text(0, 0, std::u32string(static_cast<std::size_t>(width), U' '), 0x70);
    text(2, 0, U"Soubor  Data", 0x70);
    text(0, height - 1, std::u32string(static_cast<std::size_t>(width), U' '), 0x70);
    text(1, height - 1, U"F1 Napoveda", 0x70);
    text(4, 2, U"\u2554\u2550\u2550 Okno \u2550\u2550\u2557", 0x0F);
    text(4, 3, U"  podtrzeno  ", 0x01);
    text(4, 4, U"    inverzne ", 0x70);
    text(4, 5, U" blika ", 0x87);
    return frame;
}

TEST(FrameEncoder, MonochromeFramesReplayToTheirStyles) {
    struct Case {
        const char* name;
        ColourMode mode;
        pc::ScreenLook look;
    };
    const Case cases[] = {
        {"terminal without colour", ColourMode::Monochrome, pc::ScreenLook::Colour},
        {"Laptop on sixteen colours", ColourMode::Ansi16, pc::ScreenLook::Monochrome},
        {"Laptop in true colour", ColourMode::TrueColour, pc::ScreenLook::Monochrome},
    };
    using Kind = ReplayTerminal::Kind;
    for (const Case& c : cases) {
        FrameEncoder encoder(c.mode);
        encoder.SetLook(c.look);
        // Each cell as the terminal must show it: its glyph in the styles of its attribute.
        const auto styled = [&encoder](const CellBuffer& frame) {
            CellBuffer expected(frame.Width(), frame.Height());
            for (int y = 0; y < frame.Height(); ++y) {
                for (int x = 0; x < frame.Width(); ++x) {
                    const Cell cell = frame.Get(x, y);
                    expected.Put(x, y,
                                 Cell{cell.glyph,
                                      ReplayTerminal::AttrAfter(
                                          encoder.AttributeSequence(cell.attr), Kind::Monochrome)});
                }
            }
            return expected;
        };
        CellBuffer frame = MonochromeScreen(30, 8);
        ReplayTerminal terminal(30, 8, Kind::Monochrome);
        std::string out;
        encoder.Encode(frame, 0, 0, false, out);
        terminal.Feed(out);
        EXPECT_EQ(terminal.Screen(), styled(frame)) << c.name << ": first frame";
        EXPECT_EQ(terminal.Screen().Get(20, 0).attr, ReplayTerminal::kReverse)
            << c.name << ": the menu bar's blanks are inverse";

        // A full redraw after a change of look or a stop, and a frame with changes after it.
        encoder.Invalidate();
        frame.Put(10, 7, Cell{U'x', 0x70});
        frame.Put(3, 6, Cell{U' ', 0x70});
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        terminal.Feed(out);
        EXPECT_EQ(terminal.Screen(), styled(frame)) << c.name << ": redrawn";
        frame.Put(12, 3, Cell{U' ', 0x07});
        out.clear();
        encoder.Encode(frame, 0, 0, false, out);
        terminal.Feed(out);
        EXPECT_EQ(terminal.Screen(), styled(frame)) << c.name << ": changed";
    }
}

TEST(FrameEncoder, FollowsTheLocalesCharacterSet) {
    // Frames, shades, a Czech letter, an arrow and a block, each as the terminal shows it.
    const std::u32string drawn =
        U"\u2554\u2550\u2557\u2502\u251C\u2500\u253C\u2591\u2592\u2593 \u010D\u00E9\u2192"
        U"\u25A0az_~";
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        pc::TerminalCharset charset;
        std::u32string shown;
    };
    const std::u32string asAscii =
        U"\u250C\u2500\u2510\u2502\u251C\u2500\u253C\u2592\u2592\u2592 ce>#az_~";
    const Case cases[] = {
        {nullptr, nullptr, "cs_CZ.UTF-8", pc::TerminalCharset::Utf8, drawn},
        {nullptr, nullptr, "C.utf8", pc::TerminalCharset::Utf8, drawn},
        {"", "en_US.UTF-8", "C", pc::TerminalCharset::Utf8, drawn},
        {nullptr, "UTF-8", nullptr, pc::TerminalCharset::Utf8, drawn},
        {nullptr, nullptr, "C", pc::TerminalCharset::Ascii, asAscii},
        {"C", nullptr, "cs_CZ.UTF-8", pc::TerminalCharset::Ascii, asAscii},
        {nullptr, nullptr, "cs_CZ.ISO-8859-2", pc::TerminalCharset::Ascii, asAscii},
        {nullptr, nullptr, nullptr, pc::TerminalCharset::Ascii, asAscii},
    };
    for (const Case& c : cases) {
        const std::string name = std::string(c.lcAll ? c.lcAll : "-") + "/" +
                                 (c.lcCtype ? c.lcCtype : "-") + "/" + (c.lang ? c.lang : "-");
        const pc::TerminalCharset charset = pc::CharsetFromLocale(c.lcAll, c.lcCtype, c.lang);
        ASSERT_EQ(charset, c.charset) << name;
        const int width = static_cast<int>(drawn.size());
        CellBuffer frame(width, 2);
        frame.Fill(Cell{U' ', 0x1F});
        for (int x = 0; x < width; ++x) {
            frame.Put(x, 0, Cell{drawn[static_cast<std::size_t>(x)], 0x1F});
        }
        FrameEncoder encoder(ColourMode::Ansi16, true, charset);
        ReplayTerminal terminal(width, 2, ReplayTerminal::Kind::Colour, charset);
        std::string out;
        encoder.Encode(frame, 0, 0, false, out);
        terminal.Feed(out);
        std::u32string shown;
        for (int x = 0; x < width; ++x) {
            shown += terminal.Screen().Get(x, 0).glyph;
        }
        EXPECT_EQ(shown, c.shown) << name;
        // Whatever comes after a frame reads as text.
        terminal.Feed("a");
        EXPECT_EQ(terminal.Screen().Get(width - 1, 0).glyph, U'a') << name;
    }
}

TEST(FrameEncoder, ColourModeFromEnvironment) {
    struct Case {
        const char* term;
        const char* colorTerm;
        const char* noColor;
        ColourMode expected;
    };
    const Case cases[] = {
        {"xterm-256color", nullptr, nullptr, ColourMode::Ansi16}, // unless its terminfo says
        {"tmux-256color", "truecolor", nullptr, ColourMode::TrueColour},
        {"xterm", "24bit", nullptr, ColourMode::TrueColour},
        {"linux", nullptr, nullptr, ColourMode::Ansi8},
        {"screen", "", nullptr, ColourMode::Ansi16},
        {"vt100", nullptr, nullptr, ColourMode::Monochrome},
        {"dumb", "truecolor", nullptr, ColourMode::Monochrome},
        {nullptr, nullptr, nullptr, ColourMode::Monochrome},
        {"xterm", "truecolor", "1", ColourMode::Monochrome},
        {"xterm", nullptr, "", ColourMode::Ansi16},
        // Terminals whose names say monochrome.
        {"xterm-mono", nullptr, nullptr, ColourMode::Monochrome},
        {"xterm-mono", "truecolor", nullptr, ColourMode::Monochrome},
        {"linux-m", nullptr, nullptr, ColourMode::Monochrome},
        {"linux-m1", nullptr, nullptr, ColourMode::Monochrome},
        {"linux-m2b", nullptr, nullptr, ColourMode::Monochrome},
        {"rxvt-m", nullptr, nullptr, ColourMode::Monochrome},
        {"screen-m-w", nullptr, nullptr, ColourMode::Monochrome},
        {"mach-color", nullptr, nullptr, ColourMode::Ansi16},
        {"xterm-mouse", nullptr, nullptr, ColourMode::Ansi16},
        {"emu-m", nullptr, nullptr, ColourMode::Monochrome},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::ColourModeFromEnvironment(c.term, c.colorTerm, c.noColor), c.expected)
            << (c.term ? c.term : "(no TERM)");
    }
}

// A real xterm has 256 colours whatever TERM says, and so has a terminal whose terminfo entry
// says so; true colour, the Linux console and a monochrome name still come first.
TEST(FrameEncoder, TwoHundredFiftySixColoursFromXtermOrTerminfo) {
    struct Case {
        const char* term;
        const char* colorTerm;
        bool xterm;
        int terminfoColours;
        ColourMode expected;
    };
    const Case cases[] = {
        {"xterm", nullptr, true, 8, ColourMode::Ansi256},
        {"xterm", nullptr, false, 8, ColourMode::Ansi16},
        {"xterm-256color", nullptr, false, 256, ColourMode::Ansi256},
        {"screen", nullptr, false, 0x1000000, ColourMode::Ansi256},
        {"screen", nullptr, false, 255, ColourMode::Ansi16},
        {"xterm", "truecolor", true, 256, ColourMode::TrueColour},
        {"linux", nullptr, false, 256, ColourMode::Ansi8},
        {"xterm-mono", nullptr, true, 0, ColourMode::Monochrome},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            pc::ColourModeFromEnvironment(c.term, c.colorTerm, nullptr, c.xterm, c.terminfoColours),
            c.expected)
            << c.term << " xterm " << c.xterm << " colors " << c.terminfoColours;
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
