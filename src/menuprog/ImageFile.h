#pragma once
// cipmenu's chip image and its binary files: the image holds 4096 bytes, of which the chip
// takes, gives and is saved with the first 2048.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace menuprog {

inline constexpr int kChipSize = 2048;
inline constexpr int kImageSize = 4096;
using ChipImage = std::array<std::uint8_t, kImageSize>;

struct ImageFileRead {
    bool readable = false; // false: the file could not be opened or read; see ReadImageFile
    std::size_t size = 0;  // the file's size in bytes, also of the part beyond the image
};

// Fills image with 0xFF, then with the file's bytes from the start, as many as it holds. A
// file that cannot be opened leaves image as it was.
ImageFileRead ReadImageFile(const std::string& name, ChipImage& image);
// Creates or replaces the file with the first kChipSize bytes of image; false when it cannot
// be created or written.
bool WriteImageFile(const std::string& name, const ChipImage& image);

} // namespace menuprog
