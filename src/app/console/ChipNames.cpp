#include "app/console/ChipNames.h"

#include "data/BinaryImage.h"
#include "pc/language/Translate.h"
#include "pc/ports/ChipTypes.h"

namespace app {

std::string SizeText(std::size_t bytes) {
    return bytes % 1024 == 0 ? std::to_string(bytes / 1024) + " KB" : std::to_string(bytes) + " B";
}

std::vector<std::string> ChipNameLines(std::uint16_t signature, std::uint16_t lastAddress) {
    const pc::ChipType* chip = pc::ChipTypeBySignature(signature);
    if (chip == nullptr) {
        return {};
    }
    const std::string size = SizeText(chip->bytes);
    const std::string set = SizeText(data::ChipBytes(lastAddress));
    // A simulated size is no chip anyone can buy: it is named as what it is.
    const bool real = *chip->name != '\0';
    if (chip->bytes == data::ChipBytes(lastAddress)) {
        return {real ? pc::Fill(pc::Tr("Procesor {1}, {2}."), chip->name, size)
                     : pc::Fill(pc::Tr("Simulovany procesor, {1}."), size)};
    }
    return {real ? pc::Fill(pc::Tr("Procesor {1}"), chip->name) : pc::Tr("Simulovany procesor"),
            pc::Fill(pc::Tr("ma {1}, nastaveno {2}."), size, set)};
}

bool ChipSizeDiffers(std::uint16_t signature, std::uint16_t lastAddress) {
    const pc::ChipType* chip = pc::ChipTypeBySignature(signature);
    return chip != nullptr && chip->bytes != data::ChipBytes(lastAddress);
}

bool ChipLargerThanSet(std::uint16_t signature, std::uint16_t lastAddress) {
    const pc::ChipType* chip = pc::ChipTypeBySignature(signature);
    return chip != nullptr && chip->bytes > data::ChipBytes(lastAddress);
}

} // namespace app
