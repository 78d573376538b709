#include "tv/ScrollBar.h"

#include "tv/Group.h"

#include <algorithm>
#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 3> kScrollBarPalette = {4, 5, 5};

} // namespace

ScrollBar::ScrollBar(const Rect& bounds) : View(bounds) {}

std::span<const std::uint8_t> ScrollBar::GetPalette() const {
    return kScrollBarPalette;
}

void ScrollBar::SetParams(int value, int min, int max, int pageStep, int arrowStep) {
    max = std::max(max, min);
    value = std::clamp(value, min, max);
    const bool moved = value != value_;
    value_ = value;
    min_ = min;
    max_ = max;
    pageStep_ = std::max(1, pageStep);
    arrowStep_ = std::max(1, arrowStep);
    DrawView();
    if (moved && Owner() != nullptr) {
        Event changed = Event::Broadcast(cmScrollBarChanged, this);
        Owner()->HandleEvent(changed);
    }
}

int ScrollBar::IndicatorPos() const {
    const int track = Length() - 3; // positions 1 .. Length()-2
    if (max_ == min_ || track <= 0) {
        return 1;
    }
    return 1 + static_cast<int>(static_cast<long long>(value_ - min_) * track / (max_ - min_));
}

int ScrollBar::PartAt(int along) const {
    if (along <= 0) {
        return -2;
    }
    if (along >= Length() - 1) {
        return 2;
    }
    const int indicator = IndicatorPos();
    if (along == indicator) {
        return 0;
    }
    return along < indicator ? -1 : 1;
}

void ScrollBar::Draw() {
    const std::uint8_t page = GetColor(1);
    const std::uint8_t arrows = GetColor(2);
    const std::uint8_t indicator = GetColor(3);
    const int length = Length();
    auto put = [this](int along, char32_t glyph, std::uint8_t attr) {
        if (Vertical()) {
            WriteChar(0, along, glyph, attr);
        } else {
            WriteChar(along, 0, glyph, attr);
        }
    };
    for (int i = 1; i < length - 1; ++i) {
        put(i, U'\u2591', page);
    }
    put(0, Vertical() ? U'\u25B2' : U'\u25C4', arrows);
    put(length - 1, Vertical() ? U'\u25BC' : U'\u25BA', arrows);
    if (length > 2) {
        put(IndicatorPos(), U'\u25A0', indicator);
    }
}

void ScrollBar::HandleEvent(Event& event) {
    if (event.what != EventKind::MouseDown) {
        return;
    }
    const int part = PartAt(Along(MakeLocal(event.where)));
    auto step = [this](int p) {
        switch (p) {
        case -2:
            SetValue(value_ - arrowStep_);
            break;
        case 2:
            SetValue(value_ + arrowStep_);
            break;
        case -1:
            SetValue(value_ - pageStep_);
            break;
        case 1:
            SetValue(value_ + pageStep_);
            break;
        default:
            break;
        }
    };
    Event e = event;
    if (part == 0) {
        // Drag the indicator.
        const int track = Length() - 3;
        while (TrackMouse(e)) {
            if (track > 0) {
                const int along = std::clamp(Along(MakeLocal(e.where)), 1, Length() - 2);
                SetValue(min_ + static_cast<int>(static_cast<long long>(along - 1) * (max_ - min_) /
                                                 track));
            }
        }
    } else {
        step(part);
        // Keep stepping while the button stays down over the same part.
        while (TrackMouse(e)) {
            if (e.what == EventKind::MouseAuto && Extent().Contains(MakeLocal(e.where)) &&
                PartAt(Along(MakeLocal(e.where))) == part) {
                step(part);
            }
        }
    }
    event.Clear();
}

} // namespace tv
