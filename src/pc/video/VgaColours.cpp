#include "pc/video/VgaColours.h"

namespace pc::video {

namespace {

// The attribute controller's default table in the text modes: text colour -> DAC entry.
constexpr std::array<std::size_t, 16> kEntryOfTextColour = {
    0, 1, 2, 3, 4, 5, 0x14, 7, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

DacColours MakeTextModeDac() {
    DacColours dac{};
    // EGA colour bits: 0-2 blue, green, red at two thirds, 3-5 the same at one third.
    for (std::size_t entry = 0; entry < 64; ++entry) {
        for (std::size_t component = 0; component < 3; ++component) {
            const std::size_t bit = 2 - component; // red is bit 2 (and 5), blue bit 0 (and 3)
            const int value = ((entry >> bit) & 1u) * 42 + ((entry >> (bit + 3)) & 1u) * 21;
            dac[entry * 3 + component] = static_cast<std::uint8_t>(value);
        }
    }
    return dac;
}

} // namespace

const DacColours& TextModeDac() {
    static const DacColours dac = MakeTextModeDac();
    return dac;
}

TextColours TextColoursOf(const DacColours& dac) {
    TextColours colours{};
    for (std::size_t colour = 0; colour < colours.size(); ++colour) {
        const std::size_t entry = kEntryOfTextColour[colour];
        for (std::size_t component = 0; component < 3; ++component) {
            colours[colour][component] = EightBit(dac[entry * 3 + component]);
        }
    }
    return colours;
}

} // namespace pc::video
