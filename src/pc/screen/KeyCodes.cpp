#include "pc/screen/KeyCodes.h"

#include "pc/screen/InputEvent.h"

namespace pc {
namespace {

std::uint16_t Code(std::uint8_t scan, char32_t character) {
    return static_cast<std::uint16_t>((scan << 8) | (character & 0xFF));
}

const SpecialCharacterKey* SpecialKeyOf(char32_t character) {
    for (const SpecialCharacterKey& key : kSpecialCharacterKeys) {
        if (key.character == character) {
            return &key;
        }
    }
    return nullptr;
}

} // namespace

std::uint16_t KeypadKeyCode(KeypadKey key, std::uint8_t shiftState) {
    const KeypadKeyCodes& codes = kKeypadKeyCodes[static_cast<std::size_t>(key)];
    return (shiftState & kAlt) != 0    ? codes.alt
           : (shiftState & kCtrl) != 0 ? codes.ctrl
                                       : codes.plain;
}

std::uint16_t NamedKeyCodeFor(NamedKey key, std::uint8_t shiftState) {
    return NamedKeyCode(key, (shiftState & kAlt) != 0                         ? Modifier::Alt
                             : (shiftState & kCtrl) != 0                      ? Modifier::Ctrl
                             : (shiftState & (kShiftLeft | kShiftRight)) != 0 ? Modifier::Shift
                                                                              : Modifier::None);
}

std::uint16_t KeyCodeForCharacter(char32_t character, std::uint8_t shiftState) {
    // The character's key, and the control character it sends with Ctrl.
    std::uint8_t scan = 0;
    char32_t control = 0;
    if (character >= 0x20 && character < 0x7F) {
        scan = kCharacterKeys[character - 0x20].scan;
        if ((character | 0x20) >= U'a' && (character | 0x20) <= U'z') {
            control = character & 0x1F;
        }
    } else if (character >= 0x01 && character <= 0x1A) {
        scan = kCharacterKeys[U'a' + character - 1 - 0x20].scan; // Ctrl with a letter
        control = character;
    }
    const SpecialCharacterKey* special = SpecialKeyOf(character);
    if (scan == 0 && special == nullptr) {
        return 0;
    }
    // Alt wins over Ctrl, as on the PC.
    const std::size_t column = (shiftState & kAlt) != 0 ? 2 : (shiftState & kCtrl) != 0 ? 1 : 0;
    if (special != nullptr) {
        const std::uint16_t codes[] = {special->plain, special->ctrl, special->alt};
        if (codes[column] != 0) {
            return codes[column];
        }
    }
    const std::uint16_t byRule[] = {Code(scan, character),
                                    control != 0 ? Code(scan, control) : Code(scan, character),
                                    Code(scan, 0)};
    return byRule[column];
}

char32_t AltKeyCharacter(std::uint16_t keyCode, std::uint8_t shiftState) {
    if ((shiftState & kAlt) == 0 || (shiftState & kCtrl) != 0) {
        return 0;
    }
    const bool shifted = (shiftState & (kShiftLeft | kShiftRight)) != 0;
    for (char32_t c = 0x20; c < 0x7F; ++c) {
        if (ShiftTypes(c) == shifted && KeyCodeForCharacter(c, kAlt) == keyCode) {
            return c;
        }
    }
    return 0;
}

bool ShiftTypes(char32_t character) {
    return character >= 0x20 && character < 0x7F && kCharacterKeys[character - 0x20].shifted;
}

} // namespace pc
