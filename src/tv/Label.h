#pragma once
// The label of a control: Alt with its hot letter, or a click on it, selects the control; it is
// drawn highlighted while the control has the focus. Labels are not selectable themselves.
// Colours: 1 text, 2 text while the control is focused, 3 hot letter, 4 hot letter focused.
#include "tv/View.h"

#include <string>

namespace tv {

class Label : public View {
public:
    Label(const Rect& bounds, std::string text, View* link);
    void Draw() override;
    void HandleEvent(Event& event) override;
    bool TakesHotKey(std::uint16_t keyCode) const override;
    std::span<const std::uint8_t> GetPalette() const override;
    const std::string& Text() const { return text_; }

private:
    std::string text_;
    View* link_;
};

} // namespace tv
