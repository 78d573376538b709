#include "tv/Button.h"

#include "pc/screen/InputEvent.h"
#include "tv/Group.h"
#include "tv/Keys.h"
#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 6> kButtonPalette = {10, 11, 12, 13, 14, 15};

} // namespace

Button::Button(const Rect& bounds, std::string title, std::uint16_t command, bool isDefault)
    : View(bounds), title_(std::move(title)), command_(command), default_(isDefault) {
    options_ |= Option::Selectable | Option::PostProcess;
}

std::span<const std::uint8_t> Button::GetPalette() const {
    return kButtonPalette;
}

bool Button::Available() const {
    return !Disabled() && CommandEnabled(command_);
}

void Button::Draw() {
    const int width = Size().x;
    const int face = std::max(1, width - 1);
    std::uint8_t index = 1;
    if (!Available()) {
        index = 4;
    } else if (Focused()) {
        index = 3;
    } else if (default_) {
        index = 2;
    }
    const std::uint8_t attr = GetColor(index);
    const std::uint8_t hot = Available() ? GetColor(5) : attr;
    const std::uint8_t shadow = GetColor(6);
    WriteChar(0, 0, U' ', attr, face);
    const int tw = HotTextWidth(title_);
    WriteHotText(std::max(0, (face - tw) / 2), 0, title_, attr, hot, face);
    if (Size().y >= 2) {
        WriteChar(face, 0, U'\u2584', shadow);
        WriteChar(1, 1, U'\u2580', shadow, face);
    }
}

void Button::Press() {
    if (Available()) {
        PutEvent(Event::Command(command_, 0, this));
    }
}

bool Button::TakesHotKey(std::uint16_t keyCode) const {
    const char32_t letter = HotLetter(title_);
    return letter != 0 && LetterOfAltKey(keyCode) == letter && Available();
}

void Button::HandleEvent(Event& event) {
    switch (event.what) {
    case EventKind::MouseDown: {
        if (!Available()) {
            event.Clear();
            return;
        }
        Event e = event;
        while (TrackMouse(e)) {
        }
        if (e.what == EventKind::MouseUp && Extent().Contains(MakeLocal(e.where))) {
            Press();
        }
        event.Clear();
        return;
    }
    case EventKind::KeyDown: {
        const char32_t letter = HotLetter(title_);
        const bool plain = (event.shiftState & (pc::kAlt | pc::kCtrl)) == 0;
        const Group* owner = Owner();
        const bool postPhase =
            owner != nullptr && owner->CurrentPhase() == Group::Phase::PostProcess;
        bool press = false;
        if (TakesHotKey(event.keyCode)) {
            press = true;
        } else if (letter != 0 && plain && event.character != 0 &&
                   FoldCase(event.character) == letter && (postPhase || Focused())) {
            press = true;
        } else if (Focused() && (event.keyCode == kbSpace || event.keyCode == kbEnter)) {
            press = true;
        } else if (default_ && postPhase && event.keyCode == kbEnter) {
            press = true;
        }
        if (press && Available()) {
            Press();
            event.Clear();
        }
        return;
    }
    case EventKind::Broadcast:
        if (event.command == cmCommandSetChanged) {
            DrawView();
        }
        return;
    default:
        return;
    }
}

} // namespace tv
