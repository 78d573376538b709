#pragma once
// The screen service the full-screen programs draw on and read input from. Drawing goes into
// the cell buffer; Flush shows what changed. TerminalScreen is the real terminal; MemoryScreen
// keeps the cells in memory and takes scripted input, for tests.
#include "pc/screen/CellBuffer.h"
#include "pc/screen/InputEvent.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace pc {

// How the sixteen text colours look: the PC's colours, greys only (a black-and-white
// screen), or the attribute meanings of a monochrome adapter (normal, bright, underline,
// inverse).
enum class ScreenLook : std::uint8_t { Colour, Greys, Monochrome };

// The colours the sixteen text attributes show, as 8-bit red, green, blue.
using TextColours = std::array<std::array<std::uint8_t, 3>, 16>;
// The PC's standard sixteen text colours.
const TextColours& StandardTextColours();

// How a picture can be shown in place of the cells.
enum class GraphicsKind : std::uint8_t {
    None,       // not at all
    Sixel,      // sixel graphics
    HalfBlocks, // true-colour upper-half-block cells, two pixels a cell
};

struct GraphicsSupport {
    GraphicsKind kind = GraphicsKind::None;
    // The text area in pixels, 0 where the terminal does not tell.
    int pixelWidth = 0;
    int pixelHeight = 0;
};

class Screen {
public:
    virtual ~Screen() = default;

    virtual CellBuffer& Buffer() = 0;
    // Shows the buffer; only cells that changed since the last flush are sent.
    virtual void Flush() = 0;
    // Next input event, waiting at most timeoutMillis (0: do not wait). A terminal resize
    // arrives as an event of kind Resize after the buffer has taken the new size.
    virtual std::optional<InputEvent> Poll(int timeoutMillis) = 0;
    // Drops the keys and mouse input that arrived before now and were not read yet (typed
    // ahead while the program was busy), so that only what comes after answers a question.
    virtual void DiscardInput() = 0;
    // Asks for a number of rows (25, 43, 50); a screen that cannot resize keeps its size.
    // Returns the rows in force afterwards.
    virtual int RequestRows(int rows) = 0;
    virtual void SetCursor(int x, int y, bool visible) = 0;
    // The cursor's shape: a block (overwrite) or the usual underline (insert).
    virtual void SetCursorBlock(bool block) = 0;
    // True when the screen shows colours (false for a monochrome terminal).
    virtual bool HasColour() const = 0;
    // Redraws every cell at the next flush (after a mode change or a resize).
    virtual void Invalidate() = 0;

    // --- looks and graphics ---
    virtual void SetLook(ScreenLook look) = 0;
    // True when the screen shows exact 24-bit colours; only then do the text colours follow
    // SetTextColours (as a VGA's colour registers do).
    virtual bool TrueColour() const = 0;
    virtual void SetTextColours(const TextColours& colours) = 0;
    // From now on shows the text colours through the terminal's palette, where it takes
    // palette changes, so that a new table (each step of a fade) costs sixteen palette
    // entries and no cell; the terminal's own palette comes back when the program ends.
    // False where it does not (the table is then shown cell by cell, as before).
    virtual bool UseTerminalPalette() = 0;
    // What the screen can show besides cells (a terminal is asked once).
    virtual GraphicsSupport Graphics() = 0;
    // Shows an encoded picture (sixel or cell sequences) over the whole screen; the next
    // Flush draws every cell again.
    virtual void ShowGraphics(const std::string& encoded) = 0;
    // Sounds the terminal's bell with the next flush.
    virtual void Bell() = 0;
};

} // namespace pc
