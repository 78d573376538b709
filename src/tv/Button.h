#pragma once
// A push button: Space or Enter while focused, Alt+hot letter, the hot letter alone when the
// focused control does not take it, or a click presses it; a default button also takes Enter
// when the focused control leaves it. Pressing puts its command into the event queue (with the
// button as infoPtr); a button whose command is disabled is drawn disabled and does nothing.
// Colours: 1 normal, 2 default, 3 focused, 4 disabled, 5 hot letter, 6 shadow. On a monochrome
// screen the focused button is marked with pointers at both ends, the default one with
// guillemets.
#include "tv/View.h"

#include <string>

namespace tv {

class Button : public View {
public:
    Button(const Rect& bounds, std::string title, std::uint16_t command, bool isDefault = false);
    void Draw() override;
    void HandleEvent(Event& event) override;
    bool TakesHotKey(std::uint16_t keyCode) const override;
    std::span<const std::uint8_t> GetPalette() const override;
    virtual void Press();
    std::uint16_t Command() const { return command_; }
    const std::string& Title() const { return title_; }

private:
    bool Available() const;
    // The marks at the face's ends for the colour drawn (none: 0).
    struct Markers {
        char32_t left = 0;
        char32_t right = 0;
    };
    Markers MarkersOf(std::uint8_t colourIndex) const;

    std::string title_;
    std::uint16_t command_;
    bool default_;
};

} // namespace tv
