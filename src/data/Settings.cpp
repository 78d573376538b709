#include "data/Settings.h"

#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"

#include <iterator>
#include <string_view>

namespace data {
namespace {

constexpr std::size_t kWords = kSettingsFileSize / 2;
using Words = std::array<std::uint16_t, kWords>;

// The options in the order of their bits.
constexpr bool ProgOptionSet::*kOptionBits[] = {
    &ProgOptionSet::BlankCheck,   &ProgOptionSet::Verify,       &ProgOptionSet::ProtectRead,
    &ProgOptionSet::ProtectWrite, &ProgOptionSet::MultiProgram, &ProgOptionSet::FastMode,
};
constexpr std::uint16_t kKnownOptionBits = (1u << std::size(kOptionBits)) - 1;

bool IsChipLastAddress(std::uint16_t value) {
    return value == 0x03FF || value == 0x07FF || value == 0x0FFF || value == 0x1FFF ||
           value == 0x3FFF;
}

bool IsVideoMode(std::uint16_t value) {
    const std::uint16_t textMode = value & 0x00FF;
    return (value & ~std::uint16_t{0x00FF | kVideoFont8x8}) == 0 &&
           (textMode == kVideoBW80 || textMode == kVideoCO80 || textMode == kVideoMono);
}

// A word within [low, high] as it is, any other the field's default.
std::uint16_t InRange(std::uint16_t word, std::uint16_t low, std::uint16_t high,
                      std::uint16_t fallback) {
    return word >= low && word <= high ? word : fallback;
}

// A policy word that names one of the enum's values up to `last`, else the default.
template <typename Policy> Policy PolicyOf(std::uint16_t word, Policy last, Policy fallback) {
    return word <= static_cast<std::uint16_t>(last) ? static_cast<Policy>(word) : fallback;
}

} // namespace

std::uint16_t ProgOptionBits(const ProgOptionSet& options) {
    std::uint16_t bits = 0;
    for (std::size_t bit = 0; bit < std::size(kOptionBits); ++bit) {
        if (options.*kOptionBits[bit]) {
            bits = static_cast<std::uint16_t>(bits | (1u << bit));
        }
    }
    return bits;
}

ProgOptionSet ProgOptionsFromBits(std::uint16_t bits) {
    ProgOptionSet options;
    for (std::size_t bit = 0; bit < std::size(kOptionBits); ++bit) {
        options.*kOptionBits[bit] = (bits & (1u << bit)) != 0;
    }
    return options;
}

ProgSettings DefaultSettings(std::uint16_t StartVideoMode) {
    ProgSettings s;
    s.ProgOptions.BlankCheck = true;
    s.ProgOptions.Verify = true;
    s.ChipCount = 1;
    s.StepMode = StepModeKind::None;
    s.EraseRepeat = EraseRepeatPolicy::Ask;
    s.EraseRepeatMax = 10;
    s.SignatureCheck = SignatureCheckPolicy::Presence;
    s.ExpectedSignature = 0x1E21;
    s.PortIndex = 0;
    s.LastAddress = 0x07FF;
    s.VideoMode = StartVideoMode;
    s.ProgrammedCount = 0;
    return s;
}

// A field whose word is outside its allowed set takes the field's default; the others are kept.
ProgSettings SettingsFromFile(std::span<const std::uint8_t> bytes, std::uint16_t StartVideoMode) {
    const ProgSettings d = DefaultSettings(StartVideoMode);
    if (bytes.size() < kSettingsFileSize) {
        return d;
    }
    Words w{};
    for (std::size_t i = 0; i < kWords; ++i) {
        w[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    ProgSettings s;
    s.ProgOptions = (w[0] & ~kKnownOptionBits) == 0 ? ProgOptionsFromBits(w[0]) : d.ProgOptions;
    s.ChipCount = InRange(w[1], 1, 32767, d.ChipCount);
    s.StepMode = PolicyOf(w[2], StepModeKind::Full, d.StepMode);
    s.EraseRepeat = PolicyOf(w[3], EraseRepeatPolicy::UpToMax, d.EraseRepeat);
    s.EraseRepeatMax = InRange(w[4], 1, 9999, d.EraseRepeatMax);
    s.SignatureCheck = PolicyOf(w[5], SignatureCheckPolicy::Equal, d.SignatureCheck);
    s.ExpectedSignature = InRange(w[6], 1, 0xFFFF, d.ExpectedSignature);
    s.PortIndex = InRange(w[7], 0, 2, d.PortIndex);
    s.LastAddress = IsChipLastAddress(w[8]) ? w[8] : d.LastAddress;
    s.VideoMode = IsVideoMode(w[9]) ? w[9] : d.VideoMode;
    s.ProgrammedCount = 0; // written with the rest, never taken from the file
    return s;
}

void LoadSettings(ProgSettings& Settings, std::uint16_t StartVideoMode,
                  const std::string& FileName) {
    std::array<std::uint8_t, kSettingsFileSize> bytes{};
    // Bytes beyond the record are never read: a file of any size costs one short read.
    const std::size_t got = pc::RegularFile(FileName).ReadUpTo(bytes.data(), bytes.size());
    Settings = SettingsFromFile(std::span(bytes.data(), got), StartVideoMode);
}

std::array<std::uint8_t, kSettingsFileSize> EncodeSettings(const ProgSettings& s) {
    const Words w = {ProgOptionBits(s.ProgOptions),
                     s.ChipCount,
                     static_cast<std::uint16_t>(s.StepMode),
                     static_cast<std::uint16_t>(s.EraseRepeat),
                     s.EraseRepeatMax,
                     static_cast<std::uint16_t>(s.SignatureCheck),
                     s.ExpectedSignature,
                     s.PortIndex,
                     s.LastAddress,
                     s.VideoMode,
                     s.ProgrammedCount};
    std::array<std::uint8_t, kSettingsFileSize> bytes{};
    for (std::size_t i = 0; i < kWords; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(w[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(w[i] >> 8);
    }
    return bytes;
}

pc::FileResult SaveSettings(const ProgSettings& Settings, const std::string& FileName) {
    const auto bytes = EncodeSettings(Settings);
    return pc::ReplaceFile(
        FileName, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

} // namespace data
