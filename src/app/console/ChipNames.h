#pragma once
// The chips a signature names: the three the datasheets give, and the 8 and 16 KB parts the
// simulated board makes up for the larger sizes the programmer supports.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct KnownChip {
    std::uint16_t Signature;
    const char* Name;  // the type printed on the chip; empty for a simulated size
    std::size_t Bytes; // its flash
};

// A chip size as the user sets it: "2 KB", or "300 B" for a size that is no whole KB.
std::string SizeText(std::size_t bytes);

// The chip that answers with this signature, if it is one of the known ones.
std::optional<KnownChip> ChipBySignature(std::uint16_t signature);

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
