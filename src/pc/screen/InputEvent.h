#pragma once
// Keyboard and mouse input as a PC program receives it. Key codes are the BIOS's: scan code in
// the high byte, character in the low byte (Alt+X 0x2D00, F3 0x3D00, Enter 0x1C0D, ...).
// A Resize event carries the new width and height in x and y; FocusChanged says the terminal's
// window gained or lost the keyboard (where the terminal reports it).
#include <cstdint>

namespace pc {

enum class InputKind : std::uint8_t {
    None,
    Key,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseAuto,
    Resize,
    FocusChanged,
};

// Shift-state bits as the BIOS keeps them.
inline constexpr std::uint8_t kShiftRight = 0x01;
inline constexpr std::uint8_t kShiftLeft = 0x02;
inline constexpr std::uint8_t kCtrl = 0x04;
inline constexpr std::uint8_t kAlt = 0x08;

// Mouse buttons.
inline constexpr std::uint8_t kButtonLeft = 0x01;
inline constexpr std::uint8_t kButtonRight = 0x02;

struct InputEvent {
    InputKind kind = InputKind::None;
    std::uint16_t keyCode = 0; // Key
    // Key: the character typed, as Unicode (0 for keys that type none, and with Ctrl or Alt).
    // A character outside ASCII has no PC key code: it arrives with keyCode 0.
    char32_t character = 0;
    std::uint8_t shiftState = 0; // Key and mouse
    int x = 0;                   // mouse column, 0-based
    int y = 0;                   // mouse row, 0-based
    std::uint8_t buttons = 0;    // buttons held (MouseDown: the one pressed)
    bool doubleClick = false;    // MouseDown
};

} // namespace pc
