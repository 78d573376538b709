#pragma once
// The chip a signature names (from the chip table of the port layer, pc/ports/ChipTypes.h) as
// the programs tell it, beside the chip size set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// A chip size as the user sets it: "2 KB", or "300 B" for a size that is no whole KB.
std::string SizeText(std::size_t bytes);

// The text that names the chip and its size, and says when the size disagrees with the chip
// size set (LastAddress + 1): one line when they agree ("Procesor AT89C2051, 2 KB."), two when
// they do not ("Procesor AT89C4051" / "ma 4 KB, nastaveno 2 KB."); none for an unknown
// signature.
std::vector<std::string> ChipNameLines(std::uint16_t signature, std::uint16_t lastAddress);

// True when the chip of this signature is a known one whose size is not the chip size set.
bool ChipSizeDiffers(std::uint16_t signature, std::uint16_t lastAddress);

// True when the chip of this signature holds more than the chip size set, so that programming
// writes only its first part.
bool ChipLargerThanSet(std::uint16_t signature, std::uint16_t lastAddress);

} // namespace app
