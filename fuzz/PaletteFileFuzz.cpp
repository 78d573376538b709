// Any bytes as cipovar.pal (as much of it as the program reads): a file taken puts its entries
// first and leaves the rest of the palette, one refused leaves the palette whole, and the
// palette written out reads back the same.
#include "app/PaletteFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, std::min(size, app::kPaletteFileMaxSize));
    tv::PaletteEntries palette{};
    palette.fill(0xA5);
    const tv::PaletteEntries before = palette;
    const bool taken = app::PaletteFromFile(bytes, palette);
    const std::size_t count = bytes.empty() ? 0 : bytes[0];
    const bool valid = count >= 1 && count <= palette.size() && bytes.size() > count;
    if (taken != valid) {
        std::abort();
    }
    if (!taken && palette != before) {
        std::abort();
    }
    if (taken && (!std::equal(palette.begin(), palette.begin() + count, bytes.begin() + 1) ||
                  !std::equal(palette.begin() + count, palette.end(), before.begin() + count))) {
        std::abort();
    }
    const std::string written = app::PaletteFileBytes(palette);
    tv::PaletteEntries again{};
    if (!app::PaletteFromFile(
            std::span(reinterpret_cast<const std::uint8_t*>(written.data()), written.size()),
            again) ||
        again != palette) {
        std::abort();
    }
    return 0;
}
