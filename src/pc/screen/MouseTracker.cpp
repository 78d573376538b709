#include "pc/screen/MouseTracker.h"

namespace pc {

InputEvent MouseTracker::Event(InputKind kind, std::uint8_t buttons,
                               std::uint8_t shiftState) const {
    InputEvent event;
    event.kind = kind;
    event.x = x_;
    event.y = y_;
    event.buttons = buttons;
    event.shiftState = shiftState;
    return event;
}

void MouseTracker::Report(const MouseReport& report, std::uint64_t now,
                          std::vector<InputEvent>& out) {
    const bool moved = report.x != x_ || report.y != y_;
    shiftState_ = report.shiftState;
    switch (report.action) {
    case MouseReport::Action::Press: {
        x_ = report.x;
        y_ = report.y;
        const bool doubleClick = lastPressValid_ && lastPressButton_ == report.button &&
                                 lastPressX_ == x_ && lastPressY_ == y_ &&
                                 now - lastPressTime_ <= timing_.doubleClickMicros;
        InputEvent event = Event(InputKind::MouseDown, report.button, report.shiftState);
        event.doubleClick = doubleClick;
        out.push_back(event);
        // A third quick click starts a new pair rather than making another double click.
        lastPressValid_ = !doubleClick;
        lastPressButton_ = report.button;
        lastPressTime_ = now;
        lastPressX_ = x_;
        lastPressY_ = y_;
        held_ |= report.button;
        autoDue_ = now + timing_.autoDelayMicros;
        break;
    }
    case MouseReport::Action::Release: {
        // Legacy reports do not say which button went up: then all of them did.
        const std::uint8_t released = report.button != 0 ? report.button : held_;
        if ((held_ & released) == 0) {
            // A release of a press this tracker never saw (made before the program started, or
            // reported in a mode it missed) still ends whatever gesture the program tracks.
            x_ = report.x;
            y_ = report.y;
            out.push_back(Event(InputKind::MouseUp, held_, report.shiftState));
            break;
        }
        if (moved) {
            x_ = report.x;
            y_ = report.y;
            out.push_back(Event(InputKind::MouseMove, held_, report.shiftState));
        }
        held_ = static_cast<std::uint8_t>(held_ & ~released);
        out.push_back(Event(InputKind::MouseUp, held_, report.shiftState));
        break;
    }
    case MouseReport::Action::Motion:
        if (!moved) {
            return;
        }
        x_ = report.x;
        y_ = report.y;
        out.push_back(Event(InputKind::MouseMove, held_, report.shiftState));
        break;
    }
}

std::optional<std::uint64_t> MouseTracker::NextAutoDue() const {
    if (held_ == 0) {
        return std::nullopt;
    }
    return autoDue_;
}

void MouseTracker::Tick(std::uint64_t now, std::vector<InputEvent>& out) {
    if (held_ == 0 || now < autoDue_) {
        return;
    }
    out.push_back(Event(InputKind::MouseAuto, held_, shiftState_));
    autoDue_ = now + timing_.autoRepeatMicros;
}

} // namespace pc
