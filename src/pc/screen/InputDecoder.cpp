#include "pc/screen/InputDecoder.h"

#include "pc/screen/CellBuffer.h"
#include "pc/screen/InputEvent.h"
#include "pc/screen/KeyCodes.h"

#include <array>
#include <charconv>
#include <utility>

namespace pc {

namespace {

constexpr char kEsc = '\x1b';

void EmitKey(std::vector<DecodedInput>& out, std::uint16_t keyCode, std::uint8_t shiftState,
             char32_t character = 0) {
    DecodedInput input;
    input.kind = DecodedInput::Kind::Key;
    input.keyCode = keyCode;
    input.shiftState = shiftState;
    input.character = character;
    out.push_back(input);
}

void EmitNamed(std::vector<DecodedInput>& out, NamedKey key, std::uint8_t shiftState) {
    EmitKey(out, NamedKeyCodeFor(key, shiftState), shiftState);
}

// A typed character (ASCII or not) with its key code.
void EmitCharacter(std::vector<DecodedInput>& out, char32_t character, std::uint8_t shiftState) {
    if (character < 0x80) {
        const std::uint16_t code = KeyCodeForCharacter(character, shiftState);
        if (code == 0) {
            return;
        }
        std::uint8_t state = shiftState;
        if (ShiftTypes(character)) {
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

// The keypad's keys in application mode by the final byte of their SS3 sequence.
constexpr std::array<std::pair<char, KeypadKey>, 16> kKeypadFinals = {{
    {'k', KeypadKey::Plus},
    {'m', KeypadKey::Minus},
    {'j', KeypadKey::Star},
    {'o', KeypadKey::Slash},
    {'M', KeypadKey::Enter},
    {'n', KeypadKey::Point},
    {'p', KeypadKey::Digit0},
    {'q', KeypadKey::Digit1},
    {'r', KeypadKey::Digit2},
    {'s', KeypadKey::Digit3},
    {'t', KeypadKey::Digit4},
    {'u', KeypadKey::Digit5},
    {'v', KeypadKey::Digit6},
    {'w', KeypadKey::Digit7},
    {'x', KeypadKey::Digit8},
    {'y', KeypadKey::Digit9},
}};

void EmitKeypad(std::vector<DecodedInput>& out, KeypadKey key, std::uint8_t shiftState) {
    const std::uint16_t code = KeypadKeyCode(key, shiftState);
    if (code != 0) {
        EmitKey(out, code, shiftState, (code & 0xFF) >= 0x20 ? char32_t{code & 0xFFu} : 0);
    }
}

bool EmitKeypadFinal(std::vector<DecodedInput>& out, char final, std::uint8_t shiftState) {
    for (const auto& [keyFinal, key] : kKeypadFinals) {
        if (keyFinal == final) {
            EmitKeypad(out, key, shiftState);
            return true;
        }
    }
    return false;
}

// Keys named by the final byte of a CSI or SS3 sequence (cursor keys, F1-F4).
bool NamedByFinal(char final, NamedKey& key) {
    switch (final) {
    case 'A':
        key = NamedKey::Up;
        return true;
    case 'B':
        key = NamedKey::Down;
        return true;
    case 'C':
        key = NamedKey::Right;
        return true;
    case 'D':
        key = NamedKey::Left;
        return true;
    case 'H':
        key = NamedKey::Home;
        return true;
    case 'F':
        key = NamedKey::End;
        return true;
    case 'P':
        key = NamedKey::F1;
        return true;
    case 'Q':
        key = NamedKey::F2;
        return true;
    case 'R':
        key = NamedKey::F3;
        return true;
    case 'S':
        key = NamedKey::F4;
        return true;
    default:
        return false;
    }
}

// Keys named by the number of a "CSI n ~" sequence.
bool NamedByNumber(int number, bool linuxConsole, NamedKey& key, std::uint8_t& shiftState) {
    switch (number) {
    case 1:
    case 7:
        key = NamedKey::Home;
        return true;
    case 2:
        key = NamedKey::Insert;
        return true;
    case 3:
        key = NamedKey::Delete;
        return true;
    case 4:
    case 8:
        key = NamedKey::End;
        return true;
    case 5:
        key = NamedKey::PageUp;
        return true;
    case 6:
        key = NamedKey::PageDown;
        return true;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        key = static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + number - 11);
        return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        key = static_cast<NamedKey>(static_cast<int>(NamedKey::F6) + number - 17);
        return true;
    case 23:
    case 24:
        // The Linux console (and rxvt) send its F11 and F12 for Shift+F1 and Shift+F2.
        if (linuxConsole) {
            key = number == 23 ? NamedKey::F1 : NamedKey::F2;
            shiftState |= kShiftLeft;
        } else {
            key = number == 23 ? NamedKey::F11 : NamedKey::F12;
        }
        return true;
    default:
        break;
    }
    // F13-F20, which terminals without modifier parameters send for Shift+F3..F10.
    constexpr std::array<int, 8> kShiftedF3 = {25, 26, 28, 29, 31, 32, 33, 34};
    for (std::size_t i = 0; i < kShiftedF3.size(); ++i) {
        if (kShiftedF3[i] == number) {
            key = static_cast<NamedKey>(static_cast<int>(NamedKey::F3) + static_cast<int>(i));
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
        // Shift+Tab is a key of its own; Tab with Ctrl or Alt, Enter, Esc and Backspace are
        // their characters' keys.
        if ((shiftState & (kAlt | kCtrl)) == 0 && (shiftState & kShiftLeft) != 0) {
            EmitKey(out, keys::kbShiftTab, shiftState);
            return;
        }
        [[fallthrough]];
    case 13:
    case 27:
    case 8:
    case 127:
        EmitKey(out, KeyCodeForCharacter(static_cast<char32_t>(code), shiftState), shiftState);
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
        EmitKey(out, keys::kbEsc, 0);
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
            EmitKey(out, keys::kbEsc, 0);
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
        EmitKey(out, keys::kbEsc, 0);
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
            EmitNamed(out, static_cast<NamedKey>(static_cast<int>(NamedKey::F1) + (in[1] - 'A')),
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
    NamedKey key{};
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
        EmitKey(out, (shiftState & kAlt) != 0 ? keys::kbAltTab : keys::kbShiftTab,
                static_cast<std::uint8_t>(shiftState | kShiftLeft));
        return Parse::Done;
    case 'u':
        EmitCodedKey(out, first, shiftState);
        return Parse::Done;
    case 'I':
    case 'O':
        if (parts.count == 0) {
            DecodedInput focus;
            focus.kind = DecodedInput::Kind::Focus;
            out.push_back(focus);
            return Parse::Done;
        }
        break;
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
    NamedKey key{};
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

InputEvent KeyEvent(const DecodedInput& key) {
    InputEvent event;
    event.kind = InputKind::Key;
    event.keyCode = key.keyCode;
    event.shiftState = key.shiftState;
    event.character = key.character;
    return event;
}

} // namespace pc
