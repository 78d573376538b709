/*
 * Looks chips up in one constant table; the references, pointers and span handed out refer to that
 * table itself, so they stay valid for the whole run.
 */
#include "pc/ports/ChipTypes.h"

#include "pc/language/Translate.h"

#include <array>

namespace pc {
namespace {

constexpr std::array<ChipType, 5> kChipTypes = {{
    {"1051", "AT89C1051", 1024, 0x1E11},
    {"2051", "AT89C2051", 2048, 0x1E21},
    {"4051", "AT89C4051", 4096, 0x1E41},
    {"8k", "", 8192, 0x1E81},
    {"16k", "", 16384, 0x1E91},
}};

} // namespace

std::span<const ChipType> ChipTypes() {
    return kChipTypes;
}

const ChipType& UsualChipType() {
    // Chosen by position, so the AT89C2051 must stay the second row.
    return kChipTypes[1];
}

const ChipType* ChipTypeBySignature(std::uint16_t signature) {
    for (const ChipType& chip : kChipTypes) {
        if (chip.signature == signature) {
            return &chip;
        }
    }
    return nullptr;
}

std::string ChipTypeName(const ChipType& chip) {
    // For a nameless chip of 8192 bytes, 8192 / 1024 puts 8 into the text.
    return *chip.name != '\0' ? std::string(chip.name)
                              : Fill(Tr("simulovany procesor {1} KB"), chip.bytes / 1024);
}

} // namespace pc
