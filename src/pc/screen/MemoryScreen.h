#pragma once
// An in-memory screen for tests: drawing goes into the buffer as on the terminal, Flush takes a
// snapshot of what the user would now see, and input comes from a script the test pushes.
// With a clock attached, a Poll that finds no input waits its timeout on that clock, so idle
// time (the Esc timeout, a clock view's tick) passes on a virtual clock without real waiting.
#include "pc/clock/Clock.h"
#include "pc/screen/Screen.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

class MemoryScreen : public Screen {
public:
    explicit MemoryScreen(int width = 80, int height = 25, bool colour = true);

    CellBuffer& Buffer() override { return buffer_; }
    void Flush() override;
    std::optional<InputEvent> Poll(int timeoutMillis) override;
    int RequestRows(int rows) override;
    void SetCursor(int x, int y, bool visible) override;
    void SetCursorBlock(bool block) override { cursorBlock_ = block; }
    bool HasColour() const override { return colour_; }
    void Invalidate() override { ++invalidations_; }
    void SetLook(ScreenLook look) override { look_ = look; }
    bool TrueColour() const override { return trueColour_; }
    void SetTextColours(const TextColours& colours) override { textColours_ = colours; }
    // An in-memory screen has no palette of its own to show the colours through.
    bool UseTerminalPalette() override { return false; }
    GraphicsSupport Graphics() override { return graphics_; }
    void ShowGraphics(const std::string& encoded) override {
        graphicsShown_.push_back(encoded);
        ++invalidations_;
    }
    void Bell() override { ++bells_; }

    // --- scripting ---
    void AttachClock(Clock* clock) { clock_ = clock; }
    void Push(const InputEvent& event) { input_.push_back(event); }
    // Text typed now, while the program is busy: read before the script's input, which stands
    // for what the user types once asked, and dropped by DiscardInput.
    void TypeAhead(std::string_view text);
    void DiscardInput() override;
    int Discards() const { return discards_; }
    // A key by its BIOS code; a code whose low byte is a printable character types it.
    void PushKey(std::uint16_t keyCode, std::uint8_t shiftState = 0);
    // Keys that type the UTF-8 text, one per character, as a PC keyboard gives them.
    void PushText(std::string_view text);
    void PushMouse(InputKind kind, int x, int y, std::uint8_t buttons = kButtonLeft,
                   bool doubleClick = false);
    // A press and release of the left button at one place.
    void PushClick(int x, int y, bool doubleClick = false);
    // The terminal changed size: the buffer takes the new size now (as TerminalScreen does
    // on SIGWINCH) and a Resize event is queued.
    void ResizeTerminal(int width, int height);
    bool InputPending() const { return !input_.empty(); }
    std::size_t InputLeft() const { return input_.size(); }
    // Whether RequestRows may change the height (a terminal that cannot resize keeps its size).
    void AllowRowChanges(bool allow) { rowChangesAllowed_ = allow; }
    // A true-colour terminal (whose text colours follow SetTextColours), and what it can
    // show besides cells.
    void SetTrueColour(bool trueColour) { trueColour_ = trueColour; }
    void SetGraphics(const GraphicsSupport& graphics) { graphics_ = graphics; }

    // --- inspection ---
    // What the last Flush showed (the buffer's content at that moment).
    const CellBuffer& Shown() const { return shown_; }
    // Row y of the last flushed frame as UTF-8, trailing blanks kept.
    std::string ShownRow(int y) const;
    // Row y of the buffer as drawn so far (flushed or not), as UTF-8.
    std::string BufferRow(int y) const;
    int FlushCount() const { return flushes_; }
    int InvalidateCount() const { return invalidations_; }
    int BellCount() const { return bells_; }
    int CursorX() const { return cursorX_; }
    int CursorY() const { return cursorY_; }
    bool CursorVisible() const { return cursorVisible_; }
    bool CursorBlock() const { return cursorBlock_; }
    ScreenLook Look() const { return look_; }
    const TextColours& TextColoursSet() const { return textColours_; }
    // Every picture ShowGraphics was given, in order.
    const std::vector<std::string>& GraphicsShown() const { return graphicsShown_; }

private:
    CellBuffer buffer_;
    CellBuffer shown_;
    std::deque<InputEvent> input_;
    std::deque<InputEvent> typedAhead_;
    int discards_ = 0;
    Clock* clock_ = nullptr;
    bool colour_;
    bool trueColour_ = false;
    ScreenLook look_ = ScreenLook::Colour;
    TextColours textColours_ = StandardTextColours();
    GraphicsSupport graphics_;
    std::vector<std::string> graphicsShown_;
    bool rowChangesAllowed_ = true;
    int flushes_ = 0;
    int invalidations_ = 0;
    int bells_ = 0;
    int cursorX_ = 0;
    int cursorY_ = 0;
    bool cursorVisible_ = false;
    bool cursorBlock_ = false;
};

} // namespace pc
