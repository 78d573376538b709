// Any bytes as cipovar.cfg: the loaded record must hold only allowed values, and saving it and
// loading it again must give the same record.
#include "data/Settings.h"

#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

bool InRange(const data::ProgSettings& s) {
    const std::uint16_t last = s.LastAddress;
    const std::uint16_t mode = s.VideoMode & 0xFF;
    return (s.ProgOptions & ~0x3F) == 0 && // bits 0-4 and 5, the fast mode
           s.ChipCount >= 1 && s.ChipCount <= 32767 && s.StepMode <= 2 && s.EraseRepeat <= 2 &&
           s.EraseRepeatMax >= 1 && s.EraseRepeatMax <= 9999 && s.SignatureCheck <= 2 &&
           s.ExpectedSignature != 0 && s.PortIndex <= 2 &&
           (last == 0x03FF || last == 0x07FF || last == 0x0FFF || last == 0x1FFF ||
            last == 0x3FFF) &&
           (s.VideoMode & ~0x01FF) == 0 && (mode == 2 || mode == 3 || mode == 7) &&
           s.ProgrammedCount == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const data::ProgSettings loaded =
        data::SettingsFromFile(std::span(bytes, size), data::kColourTextMode);
    if (!InRange(loaded)) {
        std::abort();
    }
    const auto saved = data::EncodeSettings(loaded);
    const data::ProgSettings again = data::SettingsFromFile(saved, data::kColourTextMode);
    if (data::EncodeSettings(again) != saved) {
        std::abort();
    }
    return 0;
}
