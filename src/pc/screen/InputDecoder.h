#pragma once
// Turns the bytes a terminal sends into PC key codes and raw mouse reports. Knows the
// sequences of xterm and everything that copies it (tmux, VTE, rxvt's function keys), the
// Linux console's own function and keypad keys, SGR (1006) and legacy mouse reports, and the
// "CSI u" form of modified keys. A lone Esc cannot be told from the start of a sequence until
// no more bytes follow: the owner calls Timeout() when the line has stayed quiet long enough.
#include "pc/screen/InputEvent.h"
#include "pc/screen/KeyCodes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

// One mouse report as the terminal gives it (before double clicks and auto-repeat are made).
struct MouseReport {
    enum class Action : std::uint8_t { Press, Release, Motion };
    Action action = Action::Press;
    std::uint8_t button = 0;     // kButtonLeft or kButtonRight for Press and Release; 0 if none
    std::uint8_t shiftState = 0; // kShiftLeft, kCtrl, kAlt
    int x = 0;                   // 0-based column
    int y = 0;                   // 0-based row
};

struct DecodedInput {
    // Focus: the terminal's window gained or lost the keyboard ("CSI I", "CSI O").
    enum class Kind : std::uint8_t { Key, Mouse, Focus };
    Kind kind = Kind::Key;
    std::uint16_t keyCode = 0;
    std::uint8_t shiftState = 0;
    char32_t character = 0; // the character typed, 0 for keys that type none
    MouseReport mouse;
};

class InputDecoder {
public:
    // linuxConsole: read the Linux console's meanings where they differ from xterm's
    // (Shift+F1..F10 arrive as F11..F20, its keypad sequences).
    explicit InputDecoder(bool linuxConsole = false) : linuxConsole_(linuxConsole) {}

    // Decodes what it can; an unfinished sequence waits for the next bytes.
    void Feed(std::string_view bytes, std::vector<DecodedInput>& out);
    // Bytes are waiting that could still begin a longer sequence.
    bool Pending() const { return !pending_.empty(); }
    // The line went quiet: a waiting Esc is the Esc key, and whatever followed it is taken as
    // typed.
    void Timeout(std::vector<DecodedInput>& out);

private:
    enum class Parse : std::uint8_t { Done, NeedMore };
    Parse DecodeOne(std::string_view in, std::size_t& used, std::vector<DecodedInput>& out,
                    bool final);
    Parse DecodeEscape(std::string_view in, std::size_t& used, std::vector<DecodedInput>& out,
                       bool final);
    Parse DecodeCsi(std::string_view in, std::size_t& used, std::vector<DecodedInput>& out,
                    std::uint8_t extraShift);
    Parse DecodeSs3(std::string_view in, std::size_t& used, std::vector<DecodedInput>& out,
                    std::uint8_t extraShift);
    Parse DecodeUtf8(std::string_view in, std::size_t& used, std::vector<DecodedInput>& out,
                     bool final, std::uint8_t extraShift);

    bool linuxConsole_;
    std::string pending_;
};

// The input event of a decoded key (kind Key).
InputEvent KeyEvent(const DecodedInput& key);

} // namespace pc
