#pragma once
// The VGA's colour registers: 256 entries of six-bit red, green and blue. In the text modes the
// sixteen text attributes reach them through the attribute controller, whose default table
// points colour 6 at entry 20 (brown) and the bright colours at entries 56-63.
#include "pc/screen/Screen.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc::video {

inline constexpr std::size_t kDacEntries = 256;
// Red, green, blue of entry 0, then of entry 1, and so on; each 0-63.
using DacColours = std::array<std::uint8_t, kDacEntries * 3>;

// What the BIOS loads when it sets a text mode: the 64 colours of the EGA in entries 0-63,
// black above.
const DacColours& TextModeDac();
// The sixteen text colours the DAC gives, as 8-bit values for a true-colour terminal.
TextColours TextColoursOf(const DacColours& dac);
// One six-bit DAC value as an 8-bit one (63 -> 255).
inline std::uint8_t EightBit(std::uint8_t sixBit) {
    return static_cast<std::uint8_t>(((sixBit & 0x3F) * 255 + 31) / 63);
}

} // namespace pc::video
