#pragma once
// Raw binary chip images: file byte n is flash address n, no header.
#include "data/WorkData.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

// Bytes of the chip in force: LastAddress + 1, never more than the working memory holds.
std::size_t ChipBytes(std::uint16_t LastAddress);

// True when Name is a file that can be opened for reading (a directory cannot).
bool CanOpenForReading(const std::string& Name);

struct BinLoadResult {
    bool Opened = false;      // the file could be opened for reading
    std::size_t FileSize = 0; // the file's size in bytes when it was opened
    std::size_t Count = 0;    // bytes read into the working memory from address 0
    bool Complete = false;    // as many bytes were read as the file's size promised
    int Error = 0;            // errno of a failed open or read; 0 when the system reported none

    // The whole read went well, but the file is longer than the chip: its end was left out.
    bool Cut() const { return Complete && FileSize > Count; }
};

// Reads min(file size, chip size) bytes from the start of Name into WorkBuffer from address 0;
// the rest of WorkBuffer keeps its contents (so a read that fails part way leaves it partly
// written: read into a scratch image where that matters).
BinLoadResult LoadBinFile(const std::string& Name, Image& WorkBuffer, std::uint16_t LastAddress);

// Writes exactly the chip's bytes WorkBuffer[0..LastAddress]; the previous file survives a failed
// save. Returns true on failure.
bool SaveBinFile(const std::string& Name, const Image& WorkBuffer, std::uint16_t LastAddress);

} // namespace data
