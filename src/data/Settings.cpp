#include "data/Settings.h"

#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"

#include <string_view>

namespace data {
namespace {

// The words of the record in file order.
std::array<std::uint16_t*, 11> Words(ProgSettings& s) {
    return {&s.ProgOptions,    &s.ChipCount,      &s.StepMode,          &s.EraseRepeat,
            &s.EraseRepeatMax, &s.SignatureCheck, &s.ExpectedSignature, &s.PortIndex,
            &s.LastAddress,    &s.VideoMode,      &s.ProgrammedCount};
}

bool IsChipLastAddress(std::uint16_t value) {
    return value == 0x03FF || value == 0x07FF || value == 0x0FFF || value == 0x1FFF ||
           value == 0x3FFF;
}

bool IsVideoMode(std::uint16_t value) {
    const std::uint16_t textMode = value & 0x00FF;
    return (value & ~std::uint16_t{0x00FF | kVideoFont8x8}) == 0 &&
           (textMode == kVideoBW80 || textMode == kVideoCO80 || textMode == kVideoMono);
}

// Replaces each field outside its allowed set by the field's default.
void ReplaceOutOfRange(ProgSettings& s, const ProgSettings& defaults) {
    constexpr std::uint16_t kKnownOptions = kOptBlankCheck | kOptVerify | kOptProtectRead |
                                            kOptProtectWrite | kOptMultiProgram | kOptFastMode;
    if ((s.ProgOptions & ~kKnownOptions) != 0) {
        s.ProgOptions = defaults.ProgOptions;
    }
    if (s.ChipCount < 1 || s.ChipCount > 32767) {
        s.ChipCount = defaults.ChipCount;
    }
    if (s.StepMode > kStepModeFull) {
        s.StepMode = defaults.StepMode;
    }
    if (s.EraseRepeat > kEraseRepeatUpToMax) {
        s.EraseRepeat = defaults.EraseRepeat;
    }
    if (s.EraseRepeatMax < 1 || s.EraseRepeatMax > 9999) {
        s.EraseRepeatMax = defaults.EraseRepeatMax;
    }
    if (s.SignatureCheck > kSignatureCheckEqual) {
        s.SignatureCheck = defaults.SignatureCheck;
    }
    if (s.ExpectedSignature == 0) {
        s.ExpectedSignature = defaults.ExpectedSignature;
    }
    if (s.PortIndex > 2) {
        s.PortIndex = defaults.PortIndex;
    }
    if (!IsChipLastAddress(s.LastAddress)) {
        s.LastAddress = defaults.LastAddress;
    }
    if (!IsVideoMode(s.VideoMode)) {
        s.VideoMode = defaults.VideoMode;
    }
}

} // namespace

ProgSettings DefaultSettings(std::uint16_t StartVideoMode) {
    ProgSettings s;
    s.ProgOptions = kOptBlankCheck | kOptVerify;
    s.ChipCount = 1;
    s.StepMode = kStepModeNone;
    s.EraseRepeat = kEraseRepeatAsk;
    s.EraseRepeatMax = 10;
    s.SignatureCheck = kSignatureCheckPresence;
    s.ExpectedSignature = 0x1E21;
    s.PortIndex = 0;
    s.LastAddress = 0x07FF;
    s.VideoMode = StartVideoMode;
    s.ProgrammedCount = 0;
    return s;
}

ProgSettings SettingsFromFile(std::span<const std::uint8_t> bytes, std::uint16_t StartVideoMode) {
    const ProgSettings defaults = DefaultSettings(StartVideoMode);
    if (bytes.size() < kSettingsFileSize) {
        return defaults;
    }
    ProgSettings s;
    std::size_t at = 0;
    for (std::uint16_t* word : Words(s)) {
        *word = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
    }
    ReplaceOutOfRange(s, defaults);
    s.ProgrammedCount = 0;
    return s;
}

void LoadSettings(ProgSettings& Settings, std::uint16_t StartVideoMode,
                  const std::string& FileName) {
    std::array<std::uint8_t, kSettingsFileSize> bytes{};
    // Bytes beyond the record are never read: a file of any size costs one short read.
    const std::size_t got = pc::RegularFile(FileName).ReadUpTo(bytes.data(), bytes.size());
    Settings = SettingsFromFile(std::span(bytes.data(), got), StartVideoMode);
}

std::array<std::uint8_t, kSettingsFileSize> EncodeSettings(const ProgSettings& Settings) {
    ProgSettings copy = Settings;
    std::array<std::uint8_t, kSettingsFileSize> bytes{};
    std::size_t at = 0;
    for (const std::uint16_t* word : Words(copy)) {
        bytes[at++] = static_cast<std::uint8_t>(*word & 0xFF);
        bytes[at++] = static_cast<std::uint8_t>(*word >> 8);
    }
    return bytes;
}

pc::FileResult SaveSettings(const ProgSettings& Settings, const std::string& FileName) {
    const auto bytes = EncodeSettings(Settings);
    return pc::ReplaceFile(
        FileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace data
