#pragma once
// The chips the board programs, as their signature names them: the three of the AT89Cx051
// family's datasheet, and the 8 and 16 KB parts the simulated board makes up for the larger
// sizes the programmer supports. The made-up ones carry on the family's pattern: the second
// signature byte's high nibble is the size in KB as far as it fits (1E81, 1E91). One table for
// the programs, which name the chip they found, and the simulated board, which plays it.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace pc {

struct ChipType {
    const char* type;        // the short type: "2051", "8k" (also CIPOVAR_SIM's chip= value)
    const char* name;        // printed on the chip; empty for a size the simulated board makes up
    std::size_t bytes;       // its flash
    std::uint16_t signature; // the two signature bytes, the first (1E, Atmel) in the high half
};

// In the order of their size; the AT89C2051 is the programmer's usual chip.
std::span<const ChipType> ChipTypes();
const ChipType& UsualChipType();

// The chip that answers with this signature; nullptr for one of no known chip.
const ChipType* ChipTypeBySignature(std::uint16_t signature);

// The chip's name, or for a made-up size what it is: "simulovany procesor 8 KB".
std::string ChipTypeName(const ChipType& chip);

} // namespace pc
