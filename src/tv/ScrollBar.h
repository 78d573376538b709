#pragma once
// A scroll bar, vertical when one column wide, horizontal otherwise: arrows at both ends, a
// page area and an indicator. A click on an arrow steps (and keeps stepping while the button is
// held), a click on the page area pages, dragging the indicator sets the value. Every change is
// broadcast to the owner as cmScrollBarChanged with the scroll bar as infoPtr.
// Colours: 1 page area, 2 arrows, 3 indicator.
#include "tv/View.h"

namespace tv {

class ScrollBar : public View {
public:
    explicit ScrollBar(const Rect& bounds);
    void Draw() override;
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;

    int Value() const { return value_; }
    void SetParams(int value, int min, int max, int pageStep, int arrowStep);
    void SetValue(int value) { SetParams(value, min_, max_, pageStep_, arrowStep_); }
    void SetRange(int min, int max) { SetParams(value_, min, max, pageStep_, arrowStep_); }
    bool Vertical() const { return Size().x == 1; }

private:
    int Length() const { return Vertical() ? Size().y : Size().x; }
    int IndicatorPos() const;
    // Part of the bar at a position along it: -2 first arrow, -1 page before, 0 indicator,
    // 1 page after, 2 last arrow.
    int PartAt(int along) const;
    int Along(Point local) const { return Vertical() ? local.y : local.x; }

    int value_ = 0;
    int min_ = 0;
    int max_ = 0;
    int pageStep_ = 1;
    int arrowStep_ = 1;
};

} // namespace tv
