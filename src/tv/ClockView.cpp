#include "tv/ClockView.h"

#include <array>
#include <cstdio>
#include <malloc.h>

namespace tv {

// Both views belong to the application itself and draw in its entry 2, the menu line's
// normal colour.
ClockView::ClockView(const Rect& bounds, pc::Clock& clock) : View(bounds), clock_(clock) {}

void ClockView::Update() {
    const pc::TimeOfDay now = clock_.GetTimeOfDay();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hours, now.minutes, now.seconds);
    if (shown_ != text) {
        shown_ = text;
        DrawView();
    }
}

void ClockView::Draw() {
    const std::uint8_t attr = GetColor(2);
    WriteChar(0, 0, U' ', attr, Size().x);
    WriteText(0, 0, shown_, attr, Size().x);
}

std::uint64_t FreeHeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.fordblks;
}

HeapView::HeapView(const Rect& bounds, std::function<std::uint64_t()> freeBytes)
    : View(bounds), freeBytes_(std::move(freeBytes)) {}

void HeapView::Update() {
    const std::uint64_t now = freeBytes_();
    if (!known_ || now != shown_) {
        known_ = true;
        shown_ = now;
        DrawView();
    }
}

void HeapView::Draw() {
    const std::uint8_t attr = GetColor(2);
    WriteChar(0, 0, U' ', attr, Size().x);
    if (!known_) {
        return;
    }
    const std::string text = std::to_string(shown_);
    const int width = static_cast<int>(text.size());
    // Right-aligned; a number wider than the view keeps its low digits.
    const int skip = std::max(0, width - Size().x);
    WriteText(std::max(0, Size().x - width), 0, text.substr(static_cast<std::size_t>(skip)), attr);
}

} // namespace tv
