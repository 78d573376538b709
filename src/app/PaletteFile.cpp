#include "app/PaletteFile.h"

#include <algorithm>

namespace app {

bool PaletteFromFile(std::span<const std::uint8_t> bytes, tv::PaletteEntries& palette) {
    if (bytes.empty()) {
        return false;
    }
    const std::size_t count = bytes[0];
    if (count == 0 || count > palette.size() || bytes.size() < count + 1) {
        return false;
    }
    std::copy_n(bytes.begin() + 1, count, palette.begin());
    return true;
}

std::string PaletteFileBytes(const tv::PaletteEntries& palette) {
    std::string bytes(palette.size() + 1, static_cast<char>(palette.size()));
    std::copy(palette.begin(), palette.end(), bytes.begin() + 1);
    return bytes;
}

} // namespace app
