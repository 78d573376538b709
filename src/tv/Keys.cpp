#include "tv/Keys.h"

#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

// BIOS scan codes of the letter keys a-z, and of the Alt+digit codes 1-9, 0.
constexpr std::array<std::uint8_t, 26> kLetterScan = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

} // namespace

std::uint16_t AltKeyOf(char32_t letter) {
    letter = FoldCase(letter);
    if (letter >= U'a' && letter <= U'z') {
        return static_cast<std::uint16_t>(kLetterScan[letter - U'a'] << 8);
    }
    if (letter >= U'1' && letter <= U'9') {
        return static_cast<std::uint16_t>((0x78 + (letter - U'1')) << 8);
    }
    if (letter == U'0') {
        return 0x8100;
    }
    return 0;
}

char32_t LetterOfAltKey(std::uint16_t keyCode) {
    if ((keyCode & 0xFF) != 0) {
        return 0;
    }
    const unsigned scan = keyCode >> 8;
    for (std::size_t i = 0; i < kLetterScan.size(); ++i) {
        if (kLetterScan[i] == scan) {
            return static_cast<char32_t>(U'a' + i);
        }
    }
    if (scan >= 0x78 && scan <= 0x80) {
        return static_cast<char32_t>(U'1' + (scan - 0x78));
    }
    if (scan == 0x81) {
        return U'0';
    }
    return 0;
}

} // namespace tv
