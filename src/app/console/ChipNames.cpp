#include "app/console/ChipNames.h"

#include "data/BinaryImage.h"

namespace app {
namespace {

// The made-up parts carry on the family's pattern: the second byte's high nibble is the size in
// KB as far as it fits.
constexpr KnownChip kKnownChips[] = {
    {0x1E11, "AT89C1051", 1024}, {0x1E21, "AT89C2051", 2048}, {0x1E41, "AT89C4051", 4096},
    {0x1E81, "", 8192},          {0x1E91, "", 16384},
};

} // namespace

std::string SizeText(std::size_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KB" : std::to_string(bytes) + " B";
}

std::optional<KnownChip> ChipBySignature(std::uint16_t signature) {
    for (const KnownChip& chip : kKnownChips) {
        if (chip.Signature == signature) {
            return chip;
        }
    }
    return std::nullopt;
}

std::vector<std::string> ChipNameLines(std::uint16_t signature, std::uint16_t lastAddress) {
    const std::optional<KnownChip> chip = ChipBySignature(signature);
    if (!chip) {
        return {};
    }
    const std::string size = SizeText(chip->Bytes);
    const std::string set = SizeText(data::ChipBytes(lastAddress));
    // A simulated size is no chip anyone can buy: it is named as what it is.
    const std::string name = *chip->Name != '\0' ? std::string("Procesor ") + chip->Name
                                                 : std::string("Simulovany procesor");
    if (chip->Bytes == data::ChipBytes(lastAddress)) {
        return {name + ", " + size + "."};
    }
    return {name, "ma " + size + ", nastaveno " + set + "."};
}

bool ChipSizeDiffers(std::uint16_t signature, std::uint16_t lastAddress) {
    const std::optional<KnownChip> chip = ChipBySignature(signature);
    return chip && chip->Bytes != data::ChipBytes(lastAddress);
}

bool ChipLargerThanSet(std::uint16_t signature, std::uint16_t lastAddress) {
    const std::optional<KnownChip> chip = ChipBySignature(signature);
    return chip && chip->Bytes > data::ChipBytes(lastAddress);
}

} // namespace app
