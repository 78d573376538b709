#include "pc/screen/InputDecoder.h"

#include "pc/screen/CellBuffer.h"
#include "pc/screen/InputEvent.h"

#include <array>
#include <charconv>

namespace pc {

namespace {

constexpr char kEsc = '\x1b';

// Keys that type no character, with their BIOS scan codes plain, with Shift, Ctrl and Alt.
enum class Named : std::uint8_t {
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
};

struct NamedCodes {
    std::uint8_t plain, shift, ctrl, alt;
};

constexpr std::array<NamedCodes, 22> kNamed = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A},
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D},
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70},
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C},
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B},
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F},
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2},
    {0x53, 0x53, 0x93, 0xA3},
}};

std::uint16_t NamedCode(Named key, std::uint8_t shiftState) {
    const NamedCodes& codes = kNamed[static_cast<std::size_t>(key)];
    std::uint8_t scan = codes.plain;
    if ((shiftState & kAlt) != 0) {
        scan = codes.alt;
    } else if ((shiftState & kCtrl) != 0) {
        scan = codes.ctrl;
    } else if ((shiftState & (kShiftLeft | kShiftRight)) != 0) {
        scan = codes.shift;
    }
    return static_cast<std::uint16_t>(scan << 8);
}

// Scan code of each printable ASCII character on a US keyboard, and whether Shift types it.
struct CharKey {
    std::uint8_t scan;
    bool shifted;
};

constexpr std::array<CharKey, 95> kPrintable = {{
    {0x39, false}, {0x02, true},  {0x28, true},  {0x04, true},  {0x05, true},  // ' ' ! " # $
    {0x06, true},  {0x08, true},  {0x28, false}, {0x0A, true},  {0x0B, true},  // % & ' ( )
    {0x09, true},  {0x0D, true},  {0x33, false}, {0x0C, false}, {0x34, false}, // * + , - .
    {0x35, false}, {0x0B, false}, {0x02, false}, {0x03, false}, {0x04, false}, // / 0 1 2 3
    {0x05, false}, {0x06, false}, {0x07, false}, {0x08, false}, {0x09, false}, // 4 5 6 7 8
    {0x0A, false}, {0x27, true},  {0x27, false}, {0x33, true},  {0x0D, false}, // 9 : ; < =
    {0x34, true},  {0x35, true},  {0x03, true},                                // > ? @
    {0x1E, true},  {0x30, true},  {0x2E, true},  {0x20, true},  {0x12, true},  // A-E
    {0x21, true},  {0x22, true},  {0x23, true},  {0x17, true},  {0x24, true},  // F-J
    {0x25, true},  {0x26, true},  {0x32, true},  {0x31, true},  {0x18, true},  // K-O
    {0x19, true},  {0x10, true},  {0x13, true},  {0x1F, true},  {0x14, true},  // P-T
    {0x16, true},  {0x2F, true},  {0x11, true},  {0x2D, true},  {0x15, true},  // U-Y
    {0x2C, true},  {0x1A, false}, {0x2B, false}, {0x1B, false}, {0x07, true},  // Z [ \ ] ^
    {0x0C, true},  {0x29, false},                                              // _ `
    {0x1E, false}, {0x30, false}, {0x2E, false}, {0x20, false}, {0x12, false}, // a-e
    {0x21, false}, {0x22, false}, {0x23, false}, {0x17, false}, {0x24, false}, // f-j
    {0x25, false}, {0x26, false}, {0x32, false}, {0x31, false}, {0x18, false}, // k-o
    {0x19, false}, {0x10, false}, {0x13, false}, {0x1F, false}, {0x14, false}, // p-t
    {0x16, false}, {0x2F, false}, {0x11, false}, {0x2D, false}, {0x15, false}, // u-y
    {0x2C, false}, {0x1A, true},  {0x2B, true},  {0x1B, true},  {0x29, true},  // z { | } ~
}};

std::uint16_t Code(std::uint8_t scan, std::uint8_t character) {
    return static_cast<std::uint16_t>((scan << 8) | character);
}

void EmitKey(std::vector<DecodedInput>& out, std::uint16_t keyCode, std::uint8_t shiftState,
             char32_t character = 0) {
    DecodedInput input;
    input.kind = DecodedInput::Kind::Key;
    input.keyCode = keyCode;
    input.shiftState = shiftState;
    input.character = character;
    out.push_back(input);
}

void EmitNamed(std::vector<DecodedInput>& out, Named key, std::uint8_t shiftState) {
    EmitKey(out, NamedCode(key, shiftState), shiftState);
}

// A typed character (ASCII or not) with its key code.
void EmitCharacter(std::vector<DecodedInput>& out, char32_t character, std::uint8_t shiftState) {
    if (character < 0x80) {
        const std::uint16_t code = KeyCodeForCharacter(character, shiftState);
        if (code == 0) {
            return;
        }
        std::uint8_t state = shiftState;
        if (character >= 0x20 && character < 0x7F && kPrintable[character - 0x20].shifted) {
            state |= kShiftLeft;
        }
        const bool types = (shiftState & (kAlt | kCtrl)) == 0 && character >= 0x20;
        EmitKey(out, code, state, types ? character : 0);
        return;
    }
    // No PC key code carries a character outside ASCII: scan code and character byte 0, the
    // character itself beside it. With Alt or Ctrl such a key would be nothing at all.
    if ((shiftState & (kAlt | kCtrl)) == 0) {
        EmitKey(out, 0, shiftState, character);
    }
}

// The xterm modifier parameter (1 + bit mask of Shift 1, Alt 2, Ctrl 4, Meta 8).
std::uint8_t ModifierState(int parameter) {
    if (parameter < 2) {
        return 0;
    }
    const int bits = parameter - 1;
    std::uint8_t state = 0;
    if ((bits & 1) != 0) {
        state |= kShiftLeft;
    }
    if ((bits & (2 | 8)) != 0) {
        state |= kAlt;
    }
    if ((bits & 4) != 0) {
        state |= kCtrl;
    }
    return state;
}

bool IsFinalByte(char c) {
    return c >= 0x40 && c <= 0x7E;
}

struct CsiParts {
    char prefix = 0; // '<', '?', '>' or 0
    std::array<int, 4> params{};
    int count = 0;
    char final = 0;
};

void ParseParams(std::string_view text, CsiParts& parts) {
    if (!text.empty() && (text[0] == '<' || text[0] == '?' || text[0] == '>' || text[0] == '=')) {
        parts.prefix = text[0];
        text.remove_prefix(1);
    }
    while (!text.empty() && parts.count < static_cast<int>(parts.params.size())) {
        const std::size_t end = text.find(';');
        const std::string_view field = text.substr(0, end);
        int value = 0;
        std::from_chars(field.data(), field.data() + field.size(), value);
        parts.params[static_cast<std::size_t>(parts.count++)] = value;
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
}

// Keypad keys in application mode, and their codes with Ctrl and Alt.
struct KeypadKey {
    char final;
    std::uint16_t plain, ctrl, alt;
};

constexpr std::array<KeypadKey, 16> kKeypad = {{
    {'k', 0x4E2B, 0x9000, 0x4E00}, // gray plus
    {'m', 0x4A2D, 0x8E00, 0x4A00}, // gray minus
    {'j', 0x372A, 0x9600, 0x3700}, // gray star
    {'o', 0xE02F, 0x9500, 0xA400}, // gray slash
    {'M', 0xE00D, 0xE00A, 0xA600}, // keypad Enter
    {'n', 0x532E, 0x9300, 0xA300}, // keypad point
    {'p', 0x5230, 0x9200, 0xA200},
    {'q', 0x4F31, 0x7500, 0x9F00},
    {'r', 0x5032, 0x9100, 0xA000},
    {'s', 0x5133, 0x7600, 0xA100},
    {'t', 0x4B34, 0x7300, 0x9B00},
    {'u', 0x4C35, 0x8F00, 0x0000},
    {'v', 0x4D36, 0x7400, 0x9D00},
    {'w', 0x4737, 0x7700, 0x9700},
    {'x', 0x4838, 0x8D00, 0x9800},
    {'y', 0x4939, 0x8400, 0x9900},
}};

void EmitKeypad(std::vector<DecodedInput>& out, const KeypadKey& key, std::uint8_t shiftState) {
    std::uint16_t code = key.plain;
    if ((shiftState & kAlt) != 0) {
        code = key.alt;
    } else if ((shiftState & kCtrl) != 0) {
        code = key.ctrl;
    }
    if (code != 0) {
        EmitKey(out, code, shiftState, (code & 0xFF) >= 0x20 ? char32_t{code & 0xFFu} : 0);
    }
}

bool EmitKeypadFinal(std::vector<DecodedInput>& out, char final, std::uint8_t shiftState) {
    for (const KeypadKey& key : kKeypad) {
        if (key.final == final) {
            EmitKeypad(out, key, shiftState);
            return true;
        }
    }
    return false;
}

// Keys named by the final byte of a CSI or SS3 sequence (cursor keys, F1-F4).
bool NamedByFinal(char final, Named& key) {
    switch (final) {
    case 'A':
        key = Named::Up;
        return true;
    case 'B':
        key = Named::Down;
        return true;
    case 'C':
        key = Named::Right;
        return true;
    case 'D':
        key = Named::Left;
        return true;
    case 'H':
        key = Named::Home;
        return true;
    case 'F':
        key = Named::End;
        return true;
    case 'P':
        key = Named::F1;
        return true;
    case 'Q':
        key = Named::F2;
        return true;
    case 'R':
        key = Named::F3;
        return true;
    case 'S':
        key = Named::F4;
        return true;
    default:
        return false;
    }
}

// Keys named by the number of a "CSI n ~" sequence.
bool NamedByNumber(int number, bool linuxConsole, Named& key, std::uint8_t& shiftState) {
    switch (number) {
    case 1:
    case 7:
        key = Named::Home;
        return true;
    case 2:
        key = Named::Insert;
        return true;
    case 3:
        key = Named::Delete;
        return true;
    case 4:
    case 8:
        key = Named::End;
        return true;
    case 5:
        key = Named::PageUp;
        return true;
    case 6:
        key = Named::PageDown;
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        key = static_cast<Named>(static_cast<int>(Named::F1) + number - 11);
        return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        key = static_cast<Named>(static_cast<int>(Named::F6) + number - 17);
        return true;
    case 23:
    case 24:
        // The Linux console (and rxvt) send its F11 and F12 for Shift+F1 and Shift+F2.
        if (linuxConsole) {
            key = number == 23 ? Named::F1 : Named::F2;
            shiftState |= kShiftLeft;
        } else {
            key = number == 23 ? Named::F11 : Named::F12;
        }
        return true;
    default:
        break;
    }
    // F13-F20, which terminals without modifier parameters send for Shift+F3..F10.
    constexpr std::array<int, 8> kShiftedF3 = {25, 26, 28, 29, 31, 32, 33, 34};
    for (std::size_t i = 0; i < kShiftedF3.size(); ++i) {
        if (kShiftedF3[i] == number) {
            key = static_cast<Named>(static_cast<int>(Named::F3) + static_cast<int>(i));
            shiftState |= kShiftLeft;
            return true;
        }
    }
    return false;
}

void EmitMouse(std::vector<DecodedInput>& out, int code, int column, int row, bool release) {
    if ((code & 64) != 0) {
        return; // wheel: the PC mouse has none
    }
    // Terminals count from 1. A legacy report of a column beyond 223 carries a 0 byte, and
    // bytes that only look like a report can carry anything: such a report places the mouse
    // nowhere on the screen, so it is no report at all.
    if (column < 1 || row < 1) {
        return;
    }
    MouseReport report;
    report.x = column - 1;
    report.y = row - 1;
    if ((code & 4) != 0) {
        report.shiftState |= kShiftLeft;
    }
    if ((code & 8) != 0) {
        report.shiftState |= kAlt;
    }
    if ((code & 16) != 0) {
        report.shiftState |= kCtrl;
    }
    const int button = code & 3;
    report.button = button == 0 ? kButtonLeft : button == 2 ? kButtonRight : 0;
    if ((code & 32) != 0) {
        report.action = MouseReport::Action::Motion;
    } else if (release || button == 3) {
        report.action = MouseReport::Action::Release;
    } else {
        report.action = MouseReport::Action::Press;
        if (report.button == 0) {
            return; // the middle button
        }
    }
    DecodedInput input;
    input.kind = DecodedInput::Kind::Mouse;
    input.mouse = report;
    out.push_back(input);
}

// A key given by its character code in "CSI code ; modifier u" or xterm's modifyOtherKeys.
void EmitCodedKey(std::vector<DecodedInput>& out, int code, std::uint8_t shiftState) {
    switch (code) {
    case 9:
        EmitKey(out,
                (shiftState & kAlt) != 0         ? 0xA500
                : (shiftState & kCtrl) != 0      ? 0x9400
                : (shiftState & kShiftLeft) != 0 ? 0x0F00
                                                 : 0x0F09,
                shiftState);
        return;
    case 13:
        EmitKey(out,
                (shiftState & kAlt) != 0    ? 0x1C00
                : (shiftState & kCtrl) != 0 ? 0x1C0A
                                            : 0x1C0D,
                shiftState);
        return;
    case 27:
        EmitKey(out, (shiftState & kAlt) != 0 ? 0x0100 : 0x011B, shiftState);
        return;
    case 8:
    case 127:
        EmitKey(out,
                (shiftState & kAlt) != 0    ? 0x0E00
                : (shiftState & kCtrl) != 0 ? 0x0E7F
                                            : 0x0E08,
                shiftState);
        return;
    case 57412: // the keypad's minus and plus in the kitty keyboard protocol
        EmitKeypadFinal(out, 'm', shiftState);
        return;
    case 57413:
        EmitKeypadFinal(out, 'k', shiftState);
        return;
    default:
        break;
    }
    if (code > 0 && code < 0x110000) {
        char32_t character = static_cast<char32_t>(code);
        if ((shiftState & kShiftLeft) != 0 && character >= U'a' && character <= U'z') {
            character = character - U'a' + U'A';
        }
        EmitCharacter(out, character, shiftState);
    }
}

} // namespace

std::uint16_t KeyCodeForCharacter(char32_t character, std::uint8_t shiftState) {
    const bool alt = (shiftState & kAlt) != 0;
    const bool ctrl = (shiftState & kCtrl) != 0;
    if (character >= 0x20 && character < 0x7F) {
        const char c = static_cast<char>(character);
        const std::uint8_t scan = kPrintable[static_cast<std::size_t>(c - 0x20)].scan;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alt) {
            if (c >= '1' && c <= '9') {
                return Code(static_cast<std::uint8_t>(0x78 + (c - '1')), 0);
            }
            switch (c) {
            case '0':
                return 0x8100;
            case '-':
                return 0x8200;
            case '=':
                return 0x8300;
            case ' ':
                return 0x3920;
            default:
                return Code(scan, 0);
            }
        }
        if (ctrl) {
            if (letter) {
                return Code(scan, static_cast<std::uint8_t>((c & 0x1F)));
            }
            switch (c) {
            case ' ':
            case '@':
            case '2':
                return 0x0300;
            case '[':
                return 0x011B;
            case '\\':
                return 0x2B1C;
            case ']':
                return 0x1B1D;
            case '^':
            case '6':
                return 0x071E;
            case '_':
            case '-':
                return 0x0C1F;
            default:
                break;
            }
        }
        return Code(scan, static_cast<std::uint8_t>(c));
    }
    switch (character) {
    case 0x00:
        return 0x0300;
    case 0x08:
    case 0x7F:
        return alt ? 0x0E00 : ctrl ? 0x0E7F : 0x0E08;
    case 0x09:
        return alt ? 0xA500 : ctrl ? 0x9400 : 0x0F09;
    case 0x0A:
        return alt ? 0x1C00 : 0x1C0A;
    case 0x0D:
        return alt ? 0x1C00 : ctrl ? 0x1C0A : 0x1C0D;
    case 0x1B:
        return alt ? 0x0100 : 0x011B;
    case 0x1C:
        return 0x2B1C;
    case 0x1D:
        return 0x1B1D;
    case 0x1E:
        return 0x071E;
    case 0x1F:
        return 0x0C1F;
    default:
        break;
    }
    if (character >= 0x01 && character <= 0x1A) {
        // Ctrl with a letter: the letter's scan code, the control character.
        const std::uint8_t scan =
            kPrintable[static_cast<std::size_t>('a' + character - 1 - 0x20)].scan;
        return alt ? Code(scan, 0) : Code(scan, static_cast<std::uint8_t>(character));
    }
    return 0;
}

void InputDecoder::Feed(std::string_view bytes, std::vector<DecodedInput>& out) {
    pending_.append(bytes);
    std::size_t at = 0;
    while (at < pending_.size()) {
        std::size_t used = 0;
        if (DecodeOne(std::string_view(pending_).substr(at), used, out, false) == Parse::NeedMore) {
            break;
        }
        at += used;
    }
    pending_.erase(0, at);
}

void InputDecoder::Timeout(std::vector<DecodedInput>& out) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        std::size_t used = 0;
        DecodeOne(std::string_view(pending_).substr(at), used, out, true);
        at += used;
    }
    pending_.clear();
}

InputDecoder::Parse InputDecoder::DecodeOne(std::string_view in, std::size_t& used,
                                            std::vector<DecodedInput>& out, bool final) {
    const auto byte = static_cast<unsigned char>(in[0]);
    if (byte == static_cast<unsigned char>(kEsc)) {
        return DecodeEscape(in, used, out, final);
    }
    if (byte >= 0x80) {
        return DecodeUtf8(in, used, out, final, 0);
    }
    used = 1;
    std::uint8_t state = 0;
    if (byte < 0x20 && byte != 0x09 && byte != 0x0D && byte != 0x08) {
        state = kCtrl;
    }
    EmitCharacter(out, byte, state);
    return Parse::Done;
}

InputDecoder::Parse InputDecoder::DecodeEscape(std::string_view in, std::size_t& used,
                                               std::vector<DecodedInput>& out, bool final) {
    if (in.size() == 1) {
        if (!final) {
            return Parse::NeedMore;
        }
        used = 1;
        EmitKey(out, 0x011B, 0);
        return Parse::Done;
    }
    // ESC ESC [ or ESC ESC O: Alt with the key that the second Esc begins. Any other Esc
    // followed by Esc is the Esc key pressed on its own, and the second Esc starts afresh.
    std::size_t skip = 1;
    std::uint8_t extraShift = 0;
    if (in[1] == kEsc) {
        if (in.size() == 2 && !final) {
            return Parse::NeedMore;
        }
        if (in.size() > 2 && (in[2] == '[' || in[2] == 'O')) {
            skip = 2;
            extraShift = kAlt;
        } else {
            used = 1;
            EmitKey(out, 0x011B, 0);
            return Parse::Done;
        }
    }
    const char introducer = in[skip];
    std::size_t rest = 0;
    Parse result = Parse::Done;
    if (introducer == '[') {
        result = DecodeCsi(in.substr(skip + 1), rest, out, extraShift);
    } else if (introducer == 'O') {
        result = DecodeSs3(in.substr(skip + 1), rest, out, extraShift);
    } else if (static_cast<unsigned char>(introducer) >= 0x80) {
        result = DecodeUtf8(in.substr(1), rest, out, final, kAlt);
        if (result == Parse::Done) {
            used = 1 + rest;
            return Parse::Done;
        }
    } else {
        // Esc and a character: the terminal's way of sending Alt with that key.
        used = 2;
        EmitCharacter(out, static_cast<unsigned char>(introducer), kAlt);
        return Parse::Done;
    }
    if (result == Parse::NeedMore) {
        if (!final) {
            return Parse::NeedMore;
        }
        // The line went quiet inside a sequence: it was Esc after all.
        used = 1;
        EmitKey(out, 0x011B, 0);
        return Parse::Done;
    }
    used = skip + 1 + rest;
    return Parse::Done;
}

InputDecoder::Parse InputDecoder::DecodeCsi(std::string_view in, std::size_t& used,
                                            std::vector<DecodedInput>& out,
                                            std::uint8_t extraShift) {
    if (in.empty()) {
        return Parse::NeedMore;
    }
    if (in[0] == '[') { // Linux console F1-F5: ESC [ [ A..E
        if (in.size() < 2) {
            return Parse::NeedMore;
        }
        used = 2;
        if (in[1] >= 'A' && in[1] <= 'E') {
            EmitNamed(out, static_cast<Named>(static_cast<int>(Named::F1) + (in[1] - 'A')),
                      extraShift);
        }
        return Parse::Done;
    }
    if (in[0] == 'M') { // legacy mouse report: three bytes, each value + 32
        if (in.size() < 4) {
            return Parse::NeedMore;
        }
        used = 4;
        EmitMouse(out, static_cast<unsigned char>(in[1]) - 32,
                  static_cast<unsigned char>(in[2]) - 32, static_cast<unsigned char>(in[3]) - 32,
                  false);
        return Parse::Done;
    }
    std::size_t end = 0;
    while (end < in.size() && !IsFinalByte(in[end])) {
        if (static_cast<unsigned char>(in[end]) < 0x20 || end > 32) {
            // Not a sequence after all: drop what came so far.
            used = end;
            return Parse::Done;
        }
        ++end;
    }
    if (end == in.size()) {
        return Parse::NeedMore;
    }
    used = end + 1;
    CsiParts parts;
    parts.final = in[end];
    ParseParams(in.substr(0, end), parts);
    const int first = parts.count > 0 ? parts.params[0] : 0;
    std::uint8_t shiftState = static_cast<std::uint8_t>(
        extraShift | ModifierState(parts.count > 1 ? parts.params[1] : 0));

    if (parts.prefix == '<') {
        if ((parts.final == 'M' || parts.final == 'm') && parts.count >= 3) {
            EmitMouse(out, parts.params[0], parts.params[1], parts.params[2], parts.final == 'm');
        }
        return Parse::Done;
    }
    if (parts.prefix != 0) {
        return Parse::Done; // answers to queries, not keys
    }
    Named key{};
    switch (parts.final) {
    case '~':
    case '^':
    case '$':
    case '@':
        if (parts.final == '^' || parts.final == '@') { // rxvt's Ctrl forms
            shiftState |= kCtrl;
        }
        if (parts.final == '$' || parts.final == '@') { // rxvt's Shift forms
            shiftState |= kShiftLeft;
        }
        if (first == 27 && parts.count >= 3) { // xterm modifyOtherKeys
            EmitCodedKey(out, parts.params[2], shiftState);
        } else if (NamedByNumber(first, linuxConsole_, key, shiftState)) {
            EmitNamed(out, key, shiftState);
        }
        return Parse::Done;
    case 'Z':
        EmitKey(out, (shiftState & kAlt) != 0 ? 0xA500 : 0x0F00,
                static_cast<std::uint8_t>(shiftState | kShiftLeft));
        return Parse::Done;
    case 'u':
        EmitCodedKey(out, first, shiftState);
        return Parse::Done;
    default:
        break;
    }
    if (NamedByFinal(parts.final, key)) {
        EmitNamed(out, key, shiftState);
    }
    return Parse::Done;
}

InputDecoder::Parse InputDecoder::DecodeSs3(std::string_view in, std::size_t& used,
                                            std::vector<DecodedInput>& out,
                                            std::uint8_t extraShift) {
    std::size_t at = 0;
    int modifier = 0;
    while (at < in.size() && in[at] >= '0' && in[at] <= '9') {
        modifier = modifier * 10 + (in[at] - '0');
        ++at;
    }
    if (at == in.size()) {
        return Parse::NeedMore;
    }
    used = at + 1;
    const char final = in[at];
    const auto shiftState = static_cast<std::uint8_t>(extraShift | ModifierState(modifier));
    if (linuxConsole_) {
        // The Linux console's keypad: NumLock, gray slash, star and minus on P Q R S, gray
        // plus on l.
        switch (final) {
        case 'P':
            return Parse::Done;
        case 'Q':
            EmitKeypadFinal(out, 'o', shiftState);
            return Parse::Done;
        case 'R':
            EmitKeypadFinal(out, 'j', shiftState);
            return Parse::Done;
        case 'S':
            EmitKeypadFinal(out, 'm', shiftState);
            return Parse::Done;
        default:
            break;
        }
    }
    if (final == 'l') {
        EmitKeypadFinal(out, 'k', shiftState);
        return Parse::Done;
    }
    Named key{};
    if (NamedByFinal(final, key)) {
        EmitNamed(out, key, shiftState);
    } else {
        EmitKeypadFinal(out, final, shiftState);
    }
    return Parse::Done;
}

InputDecoder::Parse InputDecoder::DecodeUtf8(std::string_view in, std::size_t& used,
                                             std::vector<DecodedInput>& out, bool final,
                                             std::uint8_t extraShift) {
    const Utf8Step step = DecodeUtf8Step(in);
    if (step.status == Utf8Step::Status::Incomplete && !final) {
        return Parse::NeedMore;
    }
    // A bad sequence, or one the line went quiet inside, types nothing.
    used = step.length;
    if (step.status == Utf8Step::Status::Decoded) {
        EmitCharacter(out, step.glyph, extraShift);
    }
    return Parse::Done;
}

char32_t AltKeyCharacter(std::uint16_t keyCode, std::uint8_t shiftState) {
    if ((shiftState & kAlt) == 0 || (shiftState & kCtrl) != 0) {
        return 0;
    }
    const bool shifted = (shiftState & (kShiftLeft | kShiftRight)) != 0;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        if (kPrintable[c - 0x20].shifted == shifted && KeyCodeForCharacter(c, kAlt) == keyCode) {
            return c;
        }
    }
    return 0;
}

InputEvent KeyEvent(const DecodedInput& key) {
    InputEvent event;
    event.kind = InputKind::Key;
    event.keyCode = key.keyCode;
    event.shiftState = key.shiftState;
    event.character = key.character;
    return event;
}

} // namespace pc
