// Any bytes as cipovar.cfg: the loaded settings, written back, hold only allowed words; a word
// that was allowed in the input is kept as it was; and loading the saved record gives it again.
#include "data/Settings.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

using Words = std::array<std::uint16_t, 11>;

Words WordsOf(std::span<const std::uint8_t> bytes) {
    Words words{};
    for (std::size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return words;
}

// Each word against the set the loader accepts: the options of bits 0 to 5 (5 the fast mode),
// the counts and policies in their ranges, a chip size of 1 to 16 KB, a text mode 2, 3 or 7
// with or without the 8x8 font.
bool Allowed(std::size_t word, std::uint16_t w) {
    switch (word) {
    case 0:
        return (w & ~0x3F) == 0;
    case 1:
        return w >= 1 && w <= 32767;
    case 2:
    case 3:
    case 5:
    case 7:
        return w <= 2;
    case 4:
        return w >= 1 && w <= 9999;
    case 6:
        return w != 0;
    case 8:
        return w == 0x03FF || w == 0x07FF || w == 0x0FFF || w == 0x1FFF || w == 0x3FFF;
    case 9:
        return (w & ~0x01FF) == 0 && ((w & 0xFF) == 2 || (w & 0xFF) == 3 || (w & 0xFF) == 7);
    default:
        return w == 0; // the count of a run is never taken from the file
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const data::ProgSettings loaded =
        data::SettingsFromFile(std::span(bytes, size), data::kColourTextMode);
    const auto saved = data::EncodeSettings(loaded);
    const Words out = WordsOf(saved);
    const bool whole = size >= data::kSettingsFileSize;
    const Words in = whole ? WordsOf(std::span(bytes, data::kSettingsFileSize)) : Words{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (!Allowed(i, out[i]) || (whole && i < 10 && Allowed(i, in[i]) && out[i] != in[i])) {
            std::abort();
        }
    }
    if (data::SettingsFromFile(saved, data::kColourTextMode) != loaded) {
        std::abort();
    }
    return 0;
}
