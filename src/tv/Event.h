#pragma once
// What flows through the framework: key presses with their BIOS codes, mouse actions, commands
// and broadcasts. A command event carries a 16-bit code and an information word or pointer;
// a broadcast is a command offered to every view of a group instead of the focused one.
#include "tv/Geometry.h"

#include <cstdint>

namespace tv {

enum class EventKind : std::uint8_t {
    Nothing,
    KeyDown,
    MouseDown,
    MouseUp,
    MouseMove,
    MouseAuto, // repeated while a button is held down
    Command,
    Broadcast,
};

struct Event {
    EventKind what = EventKind::Nothing;
    // KeyDown: BIOS code (scan code high, character low), shift state (pc::kAlt ...), and the
    // character typed as Unicode (0 for keys that type none; Czech letters come with code 0).
    std::uint16_t keyCode = 0;
    std::uint8_t shiftState = 0;
    char32_t character = 0;
    // Mouse: position on the screen, buttons held, and whether a press is a double click.
    Point where;
    std::uint8_t buttons = 0;
    bool doubleClick = false;
    // Command and Broadcast.
    std::uint16_t command = 0;
    std::intptr_t infoWord = 0;
    void* infoPtr = nullptr;

    bool IsMouse() const {
        return what == EventKind::MouseDown || what == EventKind::MouseUp ||
               what == EventKind::MouseMove || what == EventKind::MouseAuto;
    }
    bool IsKey(std::uint16_t code) const { return what == EventKind::KeyDown && keyCode == code; }
    bool IsCommand(std::uint16_t code) const {
        return what == EventKind::Command && command == code;
    }
    void Clear() { what = EventKind::Nothing; }

    static Event Key(std::uint16_t code, std::uint8_t shift = 0, char32_t ch = 0) {
        Event e;
        e.what = EventKind::KeyDown;
        e.keyCode = code;
        e.shiftState = shift;
        e.character = ch;
        return e;
    }
    static Event Command(std::uint16_t code, std::intptr_t word = 0, void* ptr = nullptr) {
        Event e;
        e.what = EventKind::Command;
        e.command = code;
        e.infoWord = word;
        e.infoPtr = ptr;
        return e;
    }
    static Event Broadcast(std::uint16_t code, void* ptr = nullptr, std::intptr_t word = 0) {
        Event e = Command(code, word, ptr);
        e.what = EventKind::Broadcast;
        return e;
    }
};

// Standard commands.
inline constexpr std::uint16_t cmQuit = 1;
inline constexpr std::uint16_t cmMenu = 3;
inline constexpr std::uint16_t cmClose = 4;
inline constexpr std::uint16_t cmZoom = 5;
inline constexpr std::uint16_t cmResize = 6;
inline constexpr std::uint16_t cmNext = 7;
inline constexpr std::uint16_t cmHelp = 9;
inline constexpr std::uint16_t cmOK = 10;
inline constexpr std::uint16_t cmCancel = 11;
inline constexpr std::uint16_t cmYes = 12;
inline constexpr std::uint16_t cmNo = 13;
inline constexpr std::uint16_t cmFileAccept = 800;

// Broadcasts the framework sends among its own views.
inline constexpr std::uint16_t cmCommandSetChanged = 50; // some command was enabled or disabled
inline constexpr std::uint16_t cmScrollBarChanged = 51;  // infoPtr: the scroll bar
inline constexpr std::uint16_t cmListItemSelected = 52;  // infoPtr: the list viewer
inline constexpr std::uint16_t cmRecordHistory = 53;     // input lines store their text now

// Help context of a view that has none of its own.
inline constexpr std::uint16_t hcNoContext = 0;

} // namespace tv
