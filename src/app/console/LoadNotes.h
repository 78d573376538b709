#pragma once
// What a load left out, in words for the user: a binary image cut to the chip size, loaded data
// above the chip size, and why a HEX line was refused. The console start-up writes the lines to
// standard error; the open commands show the box texts. Empty texts mean nothing was left out.
#include "data/BinaryImage.h"
#include "data/HexFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The console line for a binary image whose end was cut off by the chip size in force, naming
// the file, its size, the bytes loaded and the size option to put before the file name; empty
// when the whole file was loaded.
std::string BinaryCutLine(std::string_view name, const data::BinLoadReport& loaded);

// The same for an information box of the windowed program (lines made with BoxText); empty when
// the whole file was loaded.
std::string BinaryCutBoxText(const data::BinLoadReport& loaded);

// The console line for loaded data that reach up to DataEnd (the address after the highest
// byte), beyond the chip of LastAddress, which does not program, verify or save them; empty when
// the data fit the chip.
std::string DataAboveChipLine(std::size_t DataEnd, std::uint16_t LastAddress);

// The same for an information box of the windowed program, after the settings made the chip
// smaller than the data in the working memory; empty when the data fit the chip.
std::string DataAboveChipBoxText(std::size_t DataEnd, std::uint16_t LastAddress);

// The address after the highest byte of the working memory that is not 0xFF (0 when all are):
// how far loaded or read data reach, as far as a chip can tell.
std::size_t DataEndOf(const data::Image& WorkBuffer);

// Where and why LoadHexFile refused a line (result kHexBadRecord): "Radek 3 ..." for a box line,
// or with the file's name first, "NAME, radek 3 ...", for a console line.
std::string HexRefusalText(const data::HexLoadReport& report, std::string_view name = {});

} // namespace app
