#pragma once
// Turns a frame of cells into the escape sequences that show it on an ECMA-48 terminal,
// sending only the cells that differ from what the terminal shows already. The encoder keeps
// its own copy of the terminal's content, its current colours and its cursor, so a flush after
// one changed cell costs one cursor move, at most one colour change and the glyph.
#include "pc/screen/CellBuffer.h"
#include "pc/screen/Charset.h"
#include "pc/screen/ColourContrast.h"
#include "pc/screen/Screen.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pc {

enum class ColourMode : std::uint8_t {
    Monochrome, // bold, underline and reverse only, as a monochrome adapter shows attributes
    Ansi8,      // eight colours, bright foregrounds by bold (the Linux console)
    Ansi16,     // the sixteen colours of the aixterm codes, chosen to keep the VGA's contrast
    Ansi256,    // the nearest entries of the 256-colour palette's cube and greys
    TrueColour, // the PC's exact colours as 24-bit values
};

// The terminal's colour mode from TERM, COLORTERM and NO_COLOR, whether it is a real xterm
// (which has 256 colours whatever TERM says) and the colours its terminfo entry gives. A
// terminal whose name says monochrome (a part "m", "m" with a digit, or "mono" after a hyphen:
// xterm-mono, linux-m1) has no colour whatever COLORTERM says.
ColourMode ColourModeFromEnvironment(const char* term, const char* colorTerm, const char* noColor,
                                     bool xterm = false, int terminfoColours = 0);

// Gives the terminal's own sixteen palette colours back (OSC 104), after UsePalette.
inline constexpr const char* kPaletteGivenBack = "\x1b]104\x1b\\";

// Appends an unsigned decimal, without the locale's help.
void AppendNumber(std::string& out, int value);
// Appends lead and a 24-bit colour's three components, each after a ';' (lead ";38;2" or
// ";48;2" makes the SGR parameters of a foreground or background).
void AppendRgb(std::string& out, const char* lead, const std::array<std::uint8_t, 3>& rgb);

class FrameEncoder {
public:
    // cursorShapes: the terminal takes DECSCUSR for the cursor's shape (the Linux console
    // does not: it would show the sequence's last letter).
    // charset: glyphs outside ASCII go as UTF-8, or as line drawing and the nearest ASCII.
    explicit FrameEncoder(ColourMode mode, bool cursorShapes = true,
                          TerminalCharset charset = TerminalCharset::Utf8);

    ColourMode Mode() const { return mode_; }
    // Another colour mode from the next Encode on (the terminal has told more of itself).
    void SetMode(ColourMode mode);

    // The look and the true-colour table take effect from the next Encode, which redraws
    // everything when they changed what the cells show.
    void SetLook(ScreenLook look);
    void SetTextColours(const TextColours& colours);
    // In true colour, from the next Encode on: the colour look's cells are drawn in the
    // terminal's sixteen palette colours, which take the true-colour table (OSC 4), so a new
    // table costs its changed palette entries and no cell. For a terminal that takes palette
    // changes; its own palette comes back with OSC 104 (PaletteGivenBack).
    void UsePalette();
    bool UsesPalette() const { return palette_; }
    // Forgets what the terminal shows: the next Encode clears it and draws every cell.
    void Invalidate() { valid_ = false; }
    // Block or underline cursor from the next Encode on.
    void SetCursorBlock(bool block) { cursorBlock_ = block; }
    // Whether Encode ever set the cursor's shape (which the terminal then keeps after exit
    // unless told otherwise).
    bool CursorShapeChanged() const { return shapeChanged_; }
    // Appends to out what turns the terminal's content into frame, then places the cursor.
    void Encode(const CellBuffer& frame, int cursorX, int cursorY, bool cursorVisible,
                std::string& out);
    // The sequence for one attribute byte, as Encode sends it.
    std::string AttributeSequence(std::uint8_t attr) const;

private:
    void MoveTo(int x, int y, std::string& out);
    void PutCell(const Cell& cell, int width, std::string& out);
    void PutGlyph(char32_t glyph, std::string& out);

    std::string ColourSequence(std::uint8_t attr) const;
    std::string GreySequence(std::uint8_t attr) const;
    std::string MonochromeSequence(std::uint8_t attr) const;
    // How a monochrome adapter shows an attribute, besides brightness and blink.
    enum class MonochromeStyle : std::uint8_t { Normal, Underline, Reverse, Hidden };
    static MonochromeStyle MonochromeStyleOf(std::uint8_t attr);
    bool Monochrome() const;
    // Whether erasing the screen in these colours gives exactly blanks of this attribute.
    bool ClearShowsBlank(std::uint8_t attr) const;
    void Restyle();
    // The entries of the true-colour table that an attribute's foreground and background
    // are drawn in.
    std::pair<std::size_t, std::size_t> ColoursOf(std::uint8_t attr) const;
    // Marks a cell of the terminal's content as unknown, so that Encode draws it again.
    static constexpr char32_t kStaleGlyph = 0xFFFFFFFF;
    // Queues the palette entry of table entry `colour` for the next Encode.
    void QueuePaletteEntry(std::size_t colour);

    // The ANSI colours SGR codes for a pair: 30-37 or 90-97, 40-47 or 100-107.
    static void AppendAnsiPair(std::string& out, int foreground, int background);

    ColourMode mode_;
    TerminalCharset charset_;
    bool lineDrawing_ = false; // G0 holds the line drawing set (between glyphs of one Encode)
    ScreenLook look_ = ScreenLook::Colour;
    TextColours colours_ = StandardTextColours();
    bool palette_ = false;
    std::string paletteChanges_; // OSC 4 sequences for the next Encode
    bool cursorShapes_;
    bool shapeChanged_ = false;
    bool valid_ = false;
    CellBuffer shown_;
    std::optional<std::uint8_t> attr_; // colours in force, if known
    std::optional<int> cursorX_;       // cursor position, if known
    int cursorY_ = 0;
    std::optional<bool> cursorVisible_;
    bool cursorBlock_ = false;
    std::optional<bool> shownBlock_; // the shape the terminal has, if known
};

} // namespace pc
