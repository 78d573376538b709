#pragma once
// The screen service the full-screen programs draw on and read input from. Drawing goes into
// the cell buffer; Flush shows what changed. TerminalScreen is the real terminal; MemoryScreen
// keeps the cells in memory and takes scripted input, for tests.
#include "pc/screen/CellBuffer.h"
#include "pc/screen/InputEvent.h"

#include <cstdint>
#include <optional>

namespace pc {

class Screen {
public:
    virtual ~Screen() = default;

    virtual CellBuffer& Buffer() = 0;
    // Shows the buffer; only cells that changed since the last flush are sent.
    virtual void Flush() = 0;
    // Next input event, waiting at most timeoutMillis (0: do not wait). A terminal resize
    // arrives as an event of kind Resize after the buffer has taken the new size.
    virtual std::optional<InputEvent> Poll(int timeoutMillis) = 0;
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
    // Sounds the terminal's bell with the next flush.
    virtual void Bell() = 0;
};

} // namespace pc
