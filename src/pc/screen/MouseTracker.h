#pragma once
// Makes PC mouse events out of the terminal's raw reports: remembers the buttons held and the
// position, marks a second press of the same button at the same place soon after the first as
// a double click, and repeats "auto" events while a button stays down (what a scroll bar's
// arrow needs to keep scrolling). Times are microseconds on any steady clock.
#include "pc/screen/InputDecoder.h"
#include "pc/screen/InputEvent.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace pc {

struct MouseTiming {
    std::uint64_t doubleClickMicros = 440000; // eight BIOS ticks, the PC's usual double-click time
    std::uint64_t autoDelayMicros = 440000;   // before the first auto event
    std::uint64_t autoRepeatMicros = 55000;   // between auto events, one BIOS tick
};

class MouseTracker {
public:
    explicit MouseTracker(MouseTiming timing = {}) : timing_(timing) {}

    void Report(const MouseReport& report, std::uint64_t now, std::vector<InputEvent>& out);
    // When a button is held, the time the next auto event falls due.
    std::optional<std::uint64_t> NextAutoDue() const;
    // Gives the auto event that has fallen due by now, if any.
    void Tick(std::uint64_t now, std::vector<InputEvent>& out);
    std::uint8_t ButtonsHeld() const { return held_; }

private:
    InputEvent Event(InputKind kind, std::uint8_t buttons, std::uint8_t shiftState) const;

    MouseTiming timing_;
    std::uint8_t held_ = 0;
    int x_ = 0;
    int y_ = 0;
    std::uint8_t shiftState_ = 0;
    std::uint64_t autoDue_ = 0;
    // The last press that could begin a double click.
    bool lastPressValid_ = false;
    std::uint8_t lastPressButton_ = 0;
    std::uint64_t lastPressTime_ = 0;
    int lastPressX_ = 0;
    int lastPressY_ = 0;
};

} // namespace pc
