#pragma once
// 8-bit Intel HEX files: reading them into the working memory and writing the chip's part of it.
#include "data/ByteStream.h"
#include "data/WorkData.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// Results of LoadHexFile.
inline constexpr std::uint8_t kHexLoaded = 0;
inline constexpr std::uint8_t kHexCannotOpen = 1;
inline constexpr std::uint8_t kHexEmptyFile = 2;
inline constexpr std::uint8_t kHexBadRecord = 3;
inline constexpr std::uint8_t kHexNoEndRecord = 4;

// Longest line the reader keeps; the rest of a longer line is dropped.
inline constexpr std::size_t kHexMaxLineLength = 255;

// Reads the file Name into WorkBuffer. Every record goes to a staging image first, so on any
// result but kHexLoaded WorkBuffer is unchanged; on success the whole buffer is replaced and
// addresses no record wrote are 0xFF.
std::uint8_t LoadHexFile(const std::string& Name, Image& WorkBuffer);

// The record loop of LoadHexFile over an already opened, non-empty stream: kHexLoaded,
// kHexBadRecord or kHexNoEndRecord. Image receives the records as they are accepted.
std::uint8_t ReadHexRecords(ByteStream& File, Image& image);

// Next line of the file: CR and LF before it are skipped, a CR, LF or NUL ends it, at most
// kHexMaxLineLength characters are kept. At the end of the file the line read so far is returned
// and the stream reports its failure.
std::string ReadStreamLine(ByteStream& File);

// Checks one line and, for a data record, stores its bytes in image. A blank line is accepted
// and changes nothing. EndSeen is set by an accepted end record and cleared otherwise.
// Besides data (00) and end (01) records, the extended-address records 02 and 04 are accepted
// when their checksum is right and the base they set is 0, and the start-address records 03 and
// 05 when their checksum is right (they change nothing). A base above 0, or data reaching address
// 16384 or beyond, does not fit the image and rejects the line.
bool ParseHexRecord(std::string_view Line, Image& image, bool& EndSeen);

// Writes the first Count bytes of WorkBuffer (at most the whole buffer) as records of 16 bytes
// with CR LF line ends, then the end record with no line break. The previous file survives a
// failed save. Returns true on failure.
bool SaveHexFile(const std::string& Name, std::uint16_t Count, const Image& WorkBuffer);

// The text SaveHexFile writes.
std::string FormatHexFile(std::uint16_t Count, const Image& WorkBuffer);

} // namespace data
