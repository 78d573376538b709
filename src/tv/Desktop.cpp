#include "tv/Desktop.h"

#include "tv/Keys.h"
#include "tv/Window.h"

#include <algorithm>

namespace tv {

Desktop::Desktop(const Rect& bounds) : Group(bounds) {
    options_ |= Option::Selectable;
}

void Desktop::Draw() {
    FillRect(Extent(), U'\u2591', GetColor(1));
    DrawChildren();
}

std::span<const std::uint8_t> Desktop::GetPalette() const {
    return {};
}

void Desktop::HandleEvent(Event& event) {
    Group::HandleEvent(event);
    if (event.what == EventKind::KeyDown) {
        // Alt+1 .. Alt+9 select the window of that number.
        const char32_t digit = LetterOfAltKey(event.keyCode);
        if (digit >= U'1' && digit <= U'9') {
            for (View* child : Children()) {
                auto* window = dynamic_cast<Window*>(child);
                if (window != nullptr && window->Number() == static_cast<int>(digit - U'0')) {
                    window->Select();
                    event.Clear();
                    return;
                }
            }
        }
        return;
    }
    if (event.IsCommand(cmNext)) {
        FocusNext(true);
        event.Clear();
    }
}

void Desktop::ChildrenResized(Point oldSize) {
    const Point now = Size();
    for (View* child : Children()) {
        Rect b = child->Bounds();
        if (b == Rect{0, 0, oldSize.x, oldSize.y}) {
            // A zoomed window stays zoomed.
            child->ChangeBounds(Extent());
            continue;
        }
        // Keep every window on the screen, shrinking it only where it cannot fit.
        const int w = std::min(b.Width(), now.x);
        const int h = std::min(b.Height(), now.y);
        const int x = std::clamp(b.a.x, 0, now.x - w);
        const int y = std::clamp(b.a.y, 0, now.y - h);
        if (Rect{x, y, x + w, y + h} != b) {
            child->ChangeBounds(Rect{x, y, x + w, y + h});
        }
    }
}

void Desktop::PlaceInserted(View& view) {
    view.PullInto(Extent());
}

} // namespace tv
