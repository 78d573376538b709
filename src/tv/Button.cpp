#include "tv/Button.h"

#include "pc/screen/InputEvent.h"
#include "tv/Application.h"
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
    const Markers markers = MarkersOf(index);
    if (markers.left == 0 || face < 3) {
        WriteHotText(std::max(0, (face - tw) / 2), 0, title_, attr, hot, face);
    } else {
        // The marks take the face's two end columns; the title is centred between them.
        const int inner = face - 2;
        WriteHotText(1 + std::max(0, (inner - tw) / 2), 0, title_, attr, hot, 1 + inner);
        WriteChar(0, 0, markers.left, attr);
        WriteChar(face - 1, 0, markers.right, attr);
    }
    if (Size().y >= 2) {
        WriteChar(face, 0, U'\u2584', shadow);
        WriteChar(1, 1, U'\u2580', shadow, face);
    }
}

Button::Markers Button::MarkersOf(std::uint8_t colourIndex) const {
    // Colours tell the focused and the default button from the others; a monochrome screen
    // has too few of them (its standard palette even shows the focused button plain among
    // inverse bars), so there the two are marked at both ends.
    const Application* app = App();
    if (app == nullptr || !app->ShowsMonochrome()) {
        return {};
    }
    switch (colourIndex) {
    case 3:
        return {U'\u25BA', U'\u25C4'}; // focused: pointers at it
    case 2:
        return {U'\u00BB', U'\u00AB'}; // default: Enter presses it
    default:
        return {};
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
