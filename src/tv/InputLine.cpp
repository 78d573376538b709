#include "tv/InputLine.h"

#include "pc/screen/InputEvent.h"
#include "tv/Keys.h"
#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 4> kInputPalette = {19, 20, 12, 21};

} // namespace

InputLine::InputLine(const Rect& bounds, int maxLength)
    : View(bounds), maxLength_(std::max(0, maxLength)) {
    options_ |= Option::Selectable;
    state_ |= State::CursorVisible;
    SetCursor(1, 0);
}

std::span<const std::uint8_t> InputLine::GetPalette() const {
    return kInputPalette;
}

std::string InputLine::Text() const {
    return EncodeUtf8(text_);
}

void InputLine::SetText(std::string_view text) {
    text_ = DecodeUtf8(text);
    if (static_cast<int>(text_.size()) > maxLength_) {
        text_.resize(static_cast<std::size_t>(maxLength_));
    }
    pos_ = static_cast<int>(text_.size());
    first_ = 0;
    selected_ = true;
    KeepCursorVisible();
    DrawView();
}

void InputLine::SelectionChanged(bool selected) {
    if (selected) {
        selected_ = true;
        pos_ = static_cast<int>(text_.size());
        KeepCursorVisible();
    }
    DrawView();
}

void InputLine::KeepCursorVisible() {
    const int inner = std::max(1, Inner());
    const int length = static_cast<int>(text_.size());
    pos_ = std::clamp(pos_, 0, length);
    if (pos_ < first_) {
        first_ = pos_;
    }
    if (pos_ >= first_ + inner) {
        first_ = pos_ - inner + 1;
    }
    // Show as much text as fits, no blank run at the end while text is hidden at the left.
    first_ = std::clamp(first_, 0, std::max(0, length - inner + 1));
    if (length == maxLength_ && length <= inner) {
        // A full line that fits is shown whole ("1E21" in a four-cell line), the cursor after
        // it on the right-hand arrow cell: nothing more can be typed there.
        first_ = 0;
    }
    SetCursor(1 + pos_ - first_, 0);
}

void InputLine::Draw() {
    const bool focused = Focused();
    const std::uint8_t attr = GetColor(focused ? 2 : 1);
    const std::uint8_t selectedAttr = GetColor(3);
    const std::uint8_t arrows = GetColor(4);
    const int inner = Inner();
    FillRect(Extent(), U' ', attr);
    const int length = static_cast<int>(text_.size());
    for (int i = 0; i < inner && first_ + i < length; ++i) {
        WriteChar(1 + i, 0, text_[static_cast<std::size_t>(first_ + i)],
                  selected_ && focused ? selectedAttr : attr);
    }
    if (first_ > 0) {
        WriteChar(0, 0, U'\u25C4', arrows);
    }
    if (length - first_ > inner) {
        WriteChar(Size().x - 1, 0, U'\u25BA', arrows);
    }
}

void InputLine::Insert(char32_t c) {
    if (selected_) {
        text_.clear();
        pos_ = 0;
        first_ = 0;
        selected_ = false;
    }
    if (overwrite_ && pos_ < static_cast<int>(text_.size())) {
        text_[static_cast<std::size_t>(pos_)] = c;
        ++pos_;
    } else if (static_cast<int>(text_.size()) < maxLength_) {
        text_.insert(text_.begin() + pos_, c);
        ++pos_;
    }
}

void InputLine::HandleEvent(Event& event) {
    if (event.what == EventKind::MouseDown) {
        const int x = MakeLocal(event.where).x;
        selected_ = false;
        pos_ = first_ + std::max(0, x - 1);
        KeepCursorVisible();
        DrawView();
        event.Clear();
        return;
    }
    if (event.what != EventKind::KeyDown || !Focused()) {
        return;
    }
    const int length = static_cast<int>(text_.size());
    auto isWordChar = [this](int i) { return text_[static_cast<std::size_t>(i)] != U' '; };
    bool handled = true;
    bool keepSelection = false;
    switch (event.keyCode) {
    case kbLeft:
        --pos_;
        break;
    case kbRight:
        ++pos_;
        break;
    case kbHome:
        pos_ = 0;
        break;
    case kbEnd:
        pos_ = length;
        break;
    case kbCtrlLeft:
        while (pos_ > 0 && !isWordChar(pos_ - 1)) {
            --pos_;
        }
        while (pos_ > 0 && isWordChar(pos_ - 1)) {
            --pos_;
        }
        break;
    case kbCtrlRight:
        while (pos_ < length && isWordChar(pos_)) {
            ++pos_;
        }
        while (pos_ < length && !isWordChar(pos_)) {
            ++pos_;
        }
        break;
    case kbBack:
        if (selected_) {
            text_.clear();
            pos_ = 0;
        } else if (pos_ > 0) {
            text_.erase(static_cast<std::size_t>(pos_ - 1), 1);
            --pos_;
        }
        break;
    case kbDel:
        if (selected_) {
            text_.clear();
            pos_ = 0;
        } else if (pos_ < length) {
            text_.erase(static_cast<std::size_t>(pos_), 1);
        }
        break;
    case kbIns:
        overwrite_ = !overwrite_;
        SetState(State::CursorBlock, overwrite_); // the user sees which mode is in force
        keepSelection = true;
        break;
    case kbCtrlY:
        text_.clear();
        pos_ = 0;
        break;
    default:
        handled = event.character >= 0x20 && (event.shiftState & (pc::kAlt | pc::kCtrl)) == 0 &&
                  event.character != 0x7F;
        if (handled) {
            Insert(event.character);
            keepSelection = true;
        }
        break;
    }
    if (!handled) {
        return;
    }
    if (!keepSelection) {
        selected_ = false;
    }
    KeepCursorVisible();
    DrawView();
    event.Clear();
}

} // namespace tv
