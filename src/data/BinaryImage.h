#pragma once
// Raw binary chip images: file byte n is flash address n, no header.
#include "data/WorkData.h"
#include "pc/files/FileResult.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

// Bytes of the chip in force: LastAddress + 1, never more than the working memory holds.
std::size_t ChipBytes(std::uint16_t LastAddress);

// What LoadBinFile found besides its result.
struct BinLoadReport {
    std::uintmax_t FileSize = 0; // the file's size in bytes when it was opened
    std::size_t Count = 0;       // bytes read into the working memory from address 0

    // The file is longer than the chip: its end was left out.
    bool Cut() const { return FileSize > Count; }
};

// Reads min(file size, chip size) bytes from the start of Name into WorkBuffer from address 0;
// the rest of WorkBuffer keeps its contents (so a read that fails part way leaves it partly
// written: read into a scratch image where that matters). Only a regular file is opened; any
// other kind fails (pc::IsNotRegularFile). A read that ends before the size the file had when
// it was opened fails with the system's errno, or ENODATA when the file only got shorter.
pc::FileResult LoadBinFile(const std::string& Name, Image& WorkBuffer, std::uint16_t LastAddress,
                           BinLoadReport& Report);

// Writes exactly the chip's bytes WorkBuffer[0..LastAddress]; the previous file survives a
// failed save.
pc::FileResult SaveBinFile(const std::string& Name, const Image& WorkBuffer,
                           std::uint16_t LastAddress);

} // namespace data
