#pragma once
// cipmenu's chip image and its binary files: the image holds 4096 bytes, of which the chip
// takes, gives and is saved with the first 2048.
#include "pc/files/FileResult.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace menuprog {

inline constexpr int kChipSize = 2048;
inline constexpr int kImageSize = 4096;
using ChipImage = std::array<std::uint8_t, kImageSize>;

struct ImageFileRead {
    pc::FileResult read;     // failed: the file could not be opened or read; see ReadImageFile
    std::uintmax_t size = 0; // the file's size in bytes, also of the part beyond the chip
};

// Fills image with 0xFF, then with the file's bytes from the start, no more than the chip's
// 2048; the size is the file system's. Only a regular file is opened: a FIFO, a device or a
// directory cannot be, and leaves image as it was, as a missing file does.
ImageFileRead ReadImageFile(const std::string& name, ChipImage& image);
// Creates or replaces the file with the first kChipSize bytes of image; a failed write leaves
// the file that was there as it was.
pc::FileResult WriteImageFile(const std::string& name, const ChipImage& image);

} // namespace menuprog
