#pragma once
// The PC's key codes as its BIOS gives them (scan code in the high byte, character in the low
// byte), in one place: the keys that type no character with each modifier, the codes of the
// characters a US keyboard types, and the named codes the programs react to. The input decoder
// maps what a terminal sends onto them; the framework and the programs compare with them.
#include <array>
#include <cstdint>

namespace pc {

// The keys that type no character.
enum class NamedKey : std::uint8_t {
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

enum class Modifier : std::uint8_t { None, Shift, Ctrl, Alt };

// A named key's scan code plain, with Shift, with Ctrl and with Alt.
struct NamedKeyScans {
    std::uint8_t plain, shift, ctrl, alt;
};

inline constexpr std::array<NamedKeyScans, 22> kNamedKeyScans = {{
    {0x3B, 0x54, 0x5E, 0x68}, {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, // F1-F3
    {0x3E, 0x57, 0x61, 0x6B}, {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, // F4-F6
    {0x41, 0x5A, 0x64, 0x6E}, {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70}, // F7-F9
    {0x44, 0x5D, 0x67, 0x71}, {0x85, 0x87, 0x89, 0x8B}, {0x86, 0x88, 0x8A, 0x8C}, // F10-F12
    {0x48, 0x48, 0x8D, 0x98}, {0x50, 0x50, 0x91, 0xA0}, {0x4B, 0x4B, 0x73, 0x9B}, // Up Down Left
    {0x4D, 0x4D, 0x74, 0x9D}, {0x47, 0x47, 0x77, 0x97}, {0x4F, 0x4F, 0x75, 0x9F}, // Right Home End
    {0x49, 0x49, 0x84, 0x99}, {0x51, 0x51, 0x76, 0xA1}, {0x52, 0x52, 0x92, 0xA2}, // PgUp PgDn Ins
    {0x53, 0x53, 0x93, 0xA3},                                                     // Del
}};

constexpr std::uint16_t NamedKeyCode(NamedKey key, Modifier modifier = Modifier::None) {
    const NamedKeyScans& scans = kNamedKeyScans[static_cast<std::size_t>(key)];
    const std::uint8_t scan = modifier == Modifier::Shift  ? scans.shift
                              : modifier == Modifier::Ctrl ? scans.ctrl
                              : modifier == Modifier::Alt  ? scans.alt
                                                           : scans.plain;
    return static_cast<std::uint16_t>(scan << 8);
}

// The scan code of each printable ASCII character (0x20 to 0x7E) on a US keyboard, and
// whether Shift types it.
struct CharacterKey {
    std::uint8_t scan;
    bool shifted;
};

inline constexpr std::array<CharacterKey, 95> kCharacterKeys = {{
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

// The characters whose codes do not follow from the scan code table: code 0 in a column means
// the rule (plain: scan code and character; Ctrl: a letter's control character, otherwise the
// plain code; Alt: the scan code alone).
struct SpecialCharacterKey {
    char32_t character;
    std::uint16_t plain, ctrl, alt;
};

inline constexpr std::array<SpecialCharacterKey, 30> kSpecialCharacterKeys = {{
    // the control characters a key sends by itself
    {0x00, 0x0300, 0x0300, 0x0300}, // Ctrl+2 (Ctrl+@)
    {0x08, 0x0E08, 0x0E7F, 0x0E00}, // Backspace
    {0x7F, 0x0E08, 0x0E7F, 0x0E00}, // Backspace as most terminals send it
    {0x09, 0x0F09, 0x9400, 0xA500}, // Tab
    {0x0A, 0x1C0A, 0x1C0A, 0x1C00}, // Ctrl+Enter
    {0x0D, 0x1C0D, 0x1C0A, 0x1C00}, // Enter
    {0x1B, 0x011B, 0x011B, 0x0100}, // Esc
    {0x1C, 0x2B1C, 0x2B1C, 0x2B1C}, // Ctrl+Backslash
    {0x1D, 0x1B1D, 0x1B1D, 0x1B1D}, // Ctrl+]
    {0x1E, 0x071E, 0x071E, 0x071E}, // Ctrl+6 (Ctrl+^)
    {0x1F, 0x0C1F, 0x0C1F, 0x0C1F}, // Ctrl+- (Ctrl+_)
    // printable characters with Ctrl or Alt codes of their own
    {U' ', 0, 0x0300, 0x3920},
    {U'@', 0, 0x0300, 0},
    {U'2', 0, 0x0300, 0x7900},
    {U'[', 0, 0x011B, 0},
    {U'\\', 0, 0x2B1C, 0},
    {U']', 0, 0x1B1D, 0},
    {U'^', 0, 0x071E, 0},
    {U'6', 0, 0x071E, 0x7D00},
    {U'_', 0, 0x0C1F, 0},
    {U'-', 0, 0x0C1F, 0x8200},
    {U'=', 0, 0, 0x8300},
    {U'1', 0, 0, 0x7800},
    {U'3', 0, 0, 0x7A00},
    {U'4', 0, 0, 0x7B00},
    {U'5', 0, 0, 0x7C00},
    {U'7', 0, 0, 0x7E00},
    {U'8', 0, 0, 0x7F00},
    {U'9', 0, 0, 0x8000},
    {U'0', 0, 0, 0x8100},
}};

// The keypad's keys that differ from the main keyboard's (in application mode).
enum class KeypadKey : std::uint8_t {
    Plus,
    Minus,
    Star,
    Slash,
    Enter,
    Point,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
};

// A keypad key's code plain, with Ctrl and with Alt (0: the key gives none).
struct KeypadKeyCodes {
    std::uint16_t plain, ctrl, alt;
};

inline constexpr std::array<KeypadKeyCodes, 16> kKeypadKeyCodes = {{
    {0x4E2B, 0x9000, 0x4E00}, // gray plus
    {0x4A2D, 0x8E00, 0x4A00}, // gray minus
    {0x372A, 0x9600, 0x3700}, // gray star
    {0xE02F, 0x9500, 0xA400}, // gray slash
    {0xE00D, 0xE00A, 0xA600}, // Enter
    {0x532E, 0x9300, 0xA300}, // point
    {0x5230, 0x9200, 0xA200}, // 0 (Ins)
    {0x4F31, 0x7500, 0x9F00}, // 1 (End)
    {0x5032, 0x9100, 0xA000}, // 2 (Down)
    {0x5133, 0x7600, 0xA100}, // 3 (PgDn)
    {0x4B34, 0x7300, 0x9B00}, // 4 (Left)
    {0x4C35, 0x8F00, 0x0000}, // 5
    {0x4D36, 0x7400, 0x9D00}, // 6 (Right)
    {0x4737, 0x7700, 0x9700}, // 7 (Home)
    {0x4838, 0x8D00, 0x9800}, // 8 (Up)
    {0x4939, 0x8400, 0x9900}, // 9 (PgUp)
}};

// A keypad key's code with the given shift state (Ctrl, Alt); 0 when it gives none.
std::uint16_t KeypadKeyCode(KeypadKey key, std::uint8_t shiftState);

// The code of a named key with the given shift state (Shift, Ctrl, Alt; Alt wins, then Ctrl).
std::uint16_t NamedKeyCodeFor(NamedKey key, std::uint8_t shiftState);

// The code of a character key with the given shift state (Ctrl, Alt), as a PC keyboard with the
// US layout gives it; 0 for a character no PC key types.
std::uint16_t KeyCodeForCharacter(char32_t character, std::uint8_t shiftState);

// The ASCII character whose key, held with Alt, gives this key code and shift state (the
// terminal sends such a key as Esc and the character); 0 for any other key.
char32_t AltKeyCharacter(std::uint16_t keyCode, std::uint8_t shiftState);

// Whether a US keyboard types the character with Shift.
bool ShiftTypes(char32_t character);

// The codes the programs and the framework react to.
namespace keys {

inline constexpr std::uint16_t kbEsc = 0x011B;
inline constexpr std::uint16_t kbEnter = 0x1C0D;
inline constexpr std::uint16_t kbTab = 0x0F09;
inline constexpr std::uint16_t kbShiftTab = 0x0F00;
inline constexpr std::uint16_t kbAltTab = 0xA500;
inline constexpr std::uint16_t kbBack = 0x0E08;
inline constexpr std::uint16_t kbSpace = 0x3920;
inline constexpr std::uint16_t kbCtrlY = 0x1519;
inline constexpr std::uint16_t kbGrayMinus =
    kKeypadKeyCodes[static_cast<std::size_t>(KeypadKey::Minus)].plain;
inline constexpr std::uint16_t kbGrayPlus =
    kKeypadKeyCodes[static_cast<std::size_t>(KeypadKey::Plus)].plain;

inline constexpr std::uint16_t kbUp = NamedKeyCode(NamedKey::Up);
inline constexpr std::uint16_t kbDown = NamedKeyCode(NamedKey::Down);
inline constexpr std::uint16_t kbLeft = NamedKeyCode(NamedKey::Left);
inline constexpr std::uint16_t kbRight = NamedKeyCode(NamedKey::Right);
inline constexpr std::uint16_t kbHome = NamedKeyCode(NamedKey::Home);
inline constexpr std::uint16_t kbEnd = NamedKeyCode(NamedKey::End);
inline constexpr std::uint16_t kbPgUp = NamedKeyCode(NamedKey::PageUp);
inline constexpr std::uint16_t kbPgDn = NamedKeyCode(NamedKey::PageDown);
inline constexpr std::uint16_t kbIns = NamedKeyCode(NamedKey::Insert);
inline constexpr std::uint16_t kbDel = NamedKeyCode(NamedKey::Delete);
inline constexpr std::uint16_t kbCtrlPgUp = NamedKeyCode(NamedKey::PageUp, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlPgDn = NamedKeyCode(NamedKey::PageDown, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlLeft = NamedKeyCode(NamedKey::Left, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlRight = NamedKeyCode(NamedKey::Right, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlHome = NamedKeyCode(NamedKey::Home, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlEnd = NamedKeyCode(NamedKey::End, Modifier::Ctrl);

inline constexpr std::uint16_t kbF1 = NamedKeyCode(NamedKey::F1);
inline constexpr std::uint16_t kbF2 = NamedKeyCode(NamedKey::F2);
inline constexpr std::uint16_t kbF3 = NamedKeyCode(NamedKey::F3);
inline constexpr std::uint16_t kbF4 = NamedKeyCode(NamedKey::F4);
inline constexpr std::uint16_t kbF5 = NamedKeyCode(NamedKey::F5);
inline constexpr std::uint16_t kbF6 = NamedKeyCode(NamedKey::F6);
inline constexpr std::uint16_t kbF8 = NamedKeyCode(NamedKey::F8);
inline constexpr std::uint16_t kbF9 = NamedKeyCode(NamedKey::F9);
inline constexpr std::uint16_t kbF10 = NamedKeyCode(NamedKey::F10);
inline constexpr std::uint16_t kbShiftF1 = NamedKeyCode(NamedKey::F1, Modifier::Shift);
inline constexpr std::uint16_t kbShiftF2 = NamedKeyCode(NamedKey::F2, Modifier::Shift);
inline constexpr std::uint16_t kbCtrlF2 = NamedKeyCode(NamedKey::F2, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlF3 = NamedKeyCode(NamedKey::F3, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlF5 = NamedKeyCode(NamedKey::F5, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlF7 = NamedKeyCode(NamedKey::F7, Modifier::Ctrl);
inline constexpr std::uint16_t kbCtrlF8 = NamedKeyCode(NamedKey::F8, Modifier::Ctrl);
inline constexpr std::uint16_t kbAltF1 = NamedKeyCode(NamedKey::F1, Modifier::Alt);
inline constexpr std::uint16_t kbAltF2 = NamedKeyCode(NamedKey::F2, Modifier::Alt);
inline constexpr std::uint16_t kbAltF3 = NamedKeyCode(NamedKey::F3, Modifier::Alt);
inline constexpr std::uint16_t kbAltF9 = NamedKeyCode(NamedKey::F9, Modifier::Alt);

// Alt with a letter: the letter's scan code alone.
constexpr std::uint16_t AltLetter(char letter) {
    return static_cast<std::uint16_t>(kCharacterKeys[static_cast<std::size_t>(letter - 0x20)].scan
                                      << 8);
}
inline constexpr std::uint16_t kbAltC = AltLetter('c');
inline constexpr std::uint16_t kbAltD = AltLetter('d');
inline constexpr std::uint16_t kbAltE = AltLetter('e');
inline constexpr std::uint16_t kbAltI = AltLetter('i');
inline constexpr std::uint16_t kbAltP = AltLetter('p');
inline constexpr std::uint16_t kbAltQ = AltLetter('q');
inline constexpr std::uint16_t kbAltT = AltLetter('t');
inline constexpr std::uint16_t kbAltV = AltLetter('v');
inline constexpr std::uint16_t kbAltX = AltLetter('x');

} // namespace keys

} // namespace pc
