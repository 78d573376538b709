#pragma once
// The area between the menu bar and the status line: a patterned background and the windows.
// It selects the next window on cmNext, the window numbered n on Alt+n (1-9), and keeps
// windows on it: one inserted that would reach below (or right of) it is moved up (or left)
// just enough, cut only where it is larger than the desktop, and every window is kept on it
// when its size changes.
#include "tv/Group.h"

namespace tv {

class Desktop : public Group {
public:
    explicit Desktop(const Rect& bounds);
    void Draw() override;
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;

protected:
    void ChildrenResized(Point oldSize) override;
    void PlaceInserted(View& view) override;
};

} // namespace tv
