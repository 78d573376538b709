#include "pc/screen/MemoryScreen.h"

#include "pc/screen/InputDecoder.h"

#include <vector>

namespace pc {

namespace {

std::string RowText(const CellBuffer& buffer, int y) {
    std::string text;
    for (int x = 0; x < buffer.Width(); ++x) {
        AppendUtf8(text, buffer.Get(x, y).glyph);
    }
    return text;
}

} // namespace

MemoryScreen::MemoryScreen(int width, int height, bool colour)
    : buffer_(width, height), shown_(width, height), colour_(colour) {}

void MemoryScreen::Flush() {
    shown_ = buffer_;
    ++flushes_;
}

void MemoryScreen::DiscardInput() {
    typedAhead_.clear();
    ++discards_;
}

std::optional<InputEvent> MemoryScreen::Poll(int timeoutMillis) {
    if (!typedAhead_.empty()) {
        const InputEvent event = typedAhead_.front();
        typedAhead_.pop_front();
        return event;
    }
    if (input_.empty()) {
        if (clock_ != nullptr && timeoutMillis > 0) {
            clock_->WaitMillis(static_cast<std::uint32_t>(timeoutMillis));
        }
        return std::nullopt;
    }
    InputEvent event = input_.front();
    input_.pop_front();
    return event;
}

int MemoryScreen::RequestRows(int rows) {
    if (rowChangesAllowed_ && rows > 0) {
        buffer_.Resize(buffer_.Width(), rows);
    }
    return buffer_.Height();
}

void MemoryScreen::SetCursor(int x, int y, bool visible) {
    cursorX_ = x;
    cursorY_ = y;
    cursorVisible_ = visible;
}

void MemoryScreen::PushKey(std::uint16_t keyCode, std::uint8_t shiftState) {
    InputEvent event;
    event.kind = InputKind::Key;
    event.keyCode = keyCode;
    event.shiftState = shiftState;
    const unsigned character = keyCode & 0xFFu;
    if (character >= 0x20 && character < 0x7F) {
        event.character = character;
    }
    input_.push_back(event);
}

namespace {

// The terminal's decoder knows how a typed character becomes a key code.
void PushTyped(std::string_view text, std::deque<InputEvent>& queue) {
    InputDecoder decoder;
    std::vector<DecodedInput> keys;
    decoder.Feed(text, keys);
    decoder.Timeout(keys);
    for (const DecodedInput& key : keys) {
        queue.push_back(KeyEvent(key));
    }
}

} // namespace

void MemoryScreen::PushText(std::string_view text) {
    PushTyped(text, input_);
}

void MemoryScreen::TypeAhead(std::string_view text) {
    PushTyped(text, typedAhead_);
}

void MemoryScreen::PushMouse(InputKind kind, int x, int y, std::uint8_t buttons, bool doubleClick) {
    InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.buttons = buttons;
    event.doubleClick = doubleClick;
    input_.push_back(event);
}

void MemoryScreen::PushClick(int x, int y, bool doubleClick) {
    PushMouse(InputKind::MouseDown, x, y, kButtonLeft, doubleClick);
    PushMouse(InputKind::MouseUp, x, y, 0);
}

void MemoryScreen::ResizeTerminal(int width, int height) {
    buffer_.Resize(width, height);
    InputEvent event;
    event.kind = InputKind::Resize;
    event.x = width;
    event.y = height;
    input_.push_back(event);
}

std::string MemoryScreen::ShownRow(int y) const {
    return RowText(shown_, y);
}

std::string MemoryScreen::BufferRow(int y) const {
    return RowText(buffer_, y);
}

} // namespace pc
