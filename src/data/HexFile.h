#pragma once
// 8-bit Intel HEX files: reading them into the working memory and writing the chip's part of it.
#include "data/ByteStream.h"
#include "data/WorkData.h"
#include "pc/files/FileResult.h"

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

// Longest line the reader takes: the longest valid record, 255 data bytes (the colon, 8 digits
// of count, address and type, 510 data digits and 2 checksum digits).
inline constexpr std::size_t kHexMaxLineLength = 521;

// Why a line was refused (result kHexBadRecord).
enum class HexFault : std::uint8_t {
    None,        // the line was accepted
    LineTooLong, // more than kHexMaxLineLength characters
    NoColon,     // text, but no ":" to start a record
    BadDigit,    // a character that is not a hexadecimal digit where a digit is due
    Incomplete,  // the line ends before the record's checksum, and what is there does not add up
    BadChecksum, // the record's bytes do not sum to 0 modulo 256
    UnknownType, // a record type the format does not have, whose header does not sum to 0
    BadLength,   // an address record with a byte count its type does not have
    BaseAddress, // an address record that moves the data records away from their 16-bit addresses
    BeyondImage, // data at address 16384 or beyond, where the image ends
};

// One line of the file as ReadStreamLine gives it.
struct HexLine {
    std::string Text;       // at most kHexMaxLineLength characters
    std::size_t Number = 0; // its line in the file, counted from 1 (blank lines count)
    bool TooLong = false;   // the line went on beyond kHexMaxLineLength characters
};

// What ParseHexRecord made of one line.
struct HexRecordCheck {
    HexFault Fault = HexFault::None; // None: the line is accepted
    std::uint32_t Address = 0;       // the record's load address (0 for a line without one)
    std::uint32_t DataEnd = 0;       // stored data: the address after its last byte; else 0
};

// What LoadHexFile found besides its result.
struct HexLoadReport {
    HexFault Fault = HexFault::None; // kHexBadRecord: why the line was refused
    std::size_t LineNumber = 0;      // kHexBadRecord: the refused line, counted from 1
    std::uint32_t Address = 0;       // kHexBadRecord: the refused record's load address
    std::uint32_t DataEnd = 0;       // kHexLoaded: the address after the highest byte stored
};

// Reads the file Name into WorkBuffer; anything but a regular file cannot be opened (result
// kHexCannotOpen) and is never opened. Every record goes to a staging image first, so on any
// result but kHexLoaded WorkBuffer is unchanged; on success the whole buffer is replaced and
// addresses no record wrote are 0xFF. Report tells which line was refused and why, or how far
// the loaded data reach.
std::uint8_t LoadHexFile(const std::string& Name, Image& WorkBuffer, HexLoadReport& Report);
// The same when only the result matters.
std::uint8_t LoadHexFile(const std::string& Name, Image& WorkBuffer);

// The record loop of LoadHexFile over an already opened, non-empty stream: kHexLoaded,
// kHexBadRecord or kHexNoEndRecord. Image receives the records as they are accepted.
std::uint8_t ReadHexRecords(ByteStream& File, Image& image, HexLoadReport& Report);

// Next line of the file: CR and LF before it are skipped, a CR, LF or NUL ends it, at most
// kHexMaxLineLength characters are kept and the rest is dropped (TooLong tells). At the end of
// the file the line read so far is returned and the stream reports its failure.
HexLine ReadStreamLine(ByteStream& File);

// Checks one line and, for a data record, stores its bytes in image. A blank line is accepted
// and changes nothing. EndSeen is set by an accepted end record and cleared otherwise.
// Besides data (00) and end (01) records, the extended-address records 02 and 04 are accepted
// when their checksum is right and the base they set is 0, and the start-address records 03 and
// 05 when their checksum is right (they change nothing). A base above 0, or data reaching address
// 16384 or beyond, does not fit the image and rejects the line. The check tells why a line was
// rejected (HexFault::None when it was accepted).
HexRecordCheck ParseHexRecord(std::string_view Line, Image& image, bool& EndSeen);

// Writes the first Count bytes of WorkBuffer (at most the whole buffer) as records of 16 bytes
// with CR LF line ends, then the end record with no line break. The previous file survives a
// failed save.
pc::FileResult SaveHexFile(const std::string& Name, std::uint16_t Count, const Image& WorkBuffer);

// The text SaveHexFile writes.
std::string FormatHexFile(std::uint16_t Count, const Image& WorkBuffer);

} // namespace data
