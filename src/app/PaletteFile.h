#pragma once
// cipovar.pal, the colours of the windowed program: a length byte, then that many entries of
// the application's palette from the first one on.
#include "tv/Palette.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace app {

// A palette file is never longer than its length byte and the largest palette.
inline constexpr std::size_t kPaletteFileMaxSize = tv::kPaletteSize + 1;

// Puts the entries the file holds into palette, the ones after them as they were; false, and
// the palette untouched, for a file that is empty, whose length byte is 0 or above the
// palette's size, or that holds fewer entries than it says.
bool PaletteFromFile(std::span<const std::uint8_t> bytes, tv::PaletteEntries& palette);

// The file of the whole palette.
std::string PaletteFileBytes(const tv::PaletteEntries& palette);

} // namespace app
