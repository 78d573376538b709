#include "data/HexFile.h"

#include "HexRecord.h"
#include "support/TempDir.h"

#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

using test_support::ReadAll;
using test_support::Record;
using test_support::TempDir;

const std::string kEnd = ":00000001FF";
const std::string kData = Record(0x0010, 0, {0x01, 0x02, 0xA0}); // 3 bytes at 0x10

std::string LowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

// The record with its character at index replaced.
std::string Changed(std::string record, std::size_t index, char c) {
    record[index] = c;
    return record;
}

data::Image Filled(std::uint8_t value) {
    data::Image image;
    image.fill(value);
    return image;
}

struct LoadCase {
    const char* name;
    std::string file;
    std::uint8_t result;
    unsigned checkAddress = 0x10; // on success this byte must hold checkValue
    unsigned checkValue = 0x01;
};

TEST(LoadHexFile, ResultsForWholeFiles) {
    const std::string data2 = Record(0x0020, 0, {0x55}); // checksum 8A
    const std::string wrongByOne = Changed(data2, data2.size() - 1, 'B');
    const LoadCase cases[] = {
        {"CR LF line ends", kData + "\r\n" + kEnd + "\r\n", 0},
        {"LF only", kData + "\n" + kEnd + "\n", 0},
        {"CR only", kData + "\r" + kEnd + "\r", 0},
        {"LF CR and blank lines", "\n\r\n\r" + kData + "\n\r\r\n\n" + kEnd, 0},
        {"end record without line break", kData + "\r\n" + kEnd, 0},
        {"lower case digits", LowerCase(kData) + "\n" + kEnd, 0, 0x12, 0xA0},
        {"blanks before the colon", "   " + kData + "\n  " + kEnd, 0},
        {"text before the colon", "10 " + kData + "\nline20" + kEnd, 0},
        {"blank-only line", kData + "\n     \n" + kEnd, 0},
        {"text after the checksum", kData + " ; comment\n" + kEnd + "xyz", 0},
        {"anything after the end record", kData + "\n" + kEnd + "\nnot a record\n:zz", 0},
        {"NUL ends a line", kData + std::string(1, '\0') + kEnd, 0},
        {"later record overwrites", kData + "\n" + Record(0x10, 0, {0x77}) + "\n" + kEnd, 0, 0x10,
         0x77},
        {"record above a 2 KB chip", Record(0x3FF0, 0, {0x42}) + "\n" + kEnd, 0, 0x3FF0, 0x42},
        {"record ending at the last byte", Record(0x3FFF, 0, {0x42}) + "\n" + kEnd, 0, 0x3FFF,
         0x42},
        {"empty data record", ":00000000\n" + kData + "\n" + kEnd, 0},
        {"extended linear base 0", Record(0, 4, {0, 0}) + "\n" + kData + "\n" + kEnd, 0},
        {"extended segment base 0", Record(0, 2, {0, 0}) + "\n" + kData + "\n" + kEnd, 0},
        {"start segment address", kData + "\n" + Record(0, 3, {0, 0, 0, 0x10}) + "\n" + kEnd, 0},
        {"start linear address", kData + "\n" + Record(0, 5, {0, 0, 1, 0}) + "\n" + kEnd, 0},
        {"unknown type whose header sums to 0", kData + "\n:FCFFFF06\n" + kEnd, 0},

        {"empty file", "", 2},
        {"only blank lines", "\r\n\n\r\n   \n", 4},
        {"data records only", kData + "\n" + data2 + "\n", 4},
        {"end record with wrong checksum", kData + "\n:00000001FE\n", 3},
        {"checksum wrong by one", kData + "\n" + wrongByOne + "\n" + kEnd, 3},
        {"blank between digit pairs", kData.substr(0, 9) + " " + kData.substr(9) + "\n" + kEnd, 3},
        {"no colon", kData.substr(1) + "\n" + kEnd, 3},
        {"tab is not a blank", "\t\n" + kEnd, 3},
        {"short record", kData.substr(0, 11) + "\n" + kEnd, 3},
        {"not a digit", Changed(kData, 12, 'G') + "\n" + kEnd, 3},
        {"record reaching 16384", Record(0x3FFF, 0, {0x42, 0x43}) + "\n" + kEnd, 3},
        {"record at the top of 64 KB", Record(0xFFF0, 0, {1, 2}) + "\n" + kEnd, 3},
        {"extended linear base above 0", Record(0, 4, {0, 1}) + "\n" + kData + "\n" + kEnd, 3},
        {"extended segment base above 0", Record(0, 2, {0x10, 0}) + "\n" + kEnd, 3},
        {"extended record with wrong checksum", ":020000040000FB\n" + kEnd, 3},
        {"extended record of wrong length", Record(0, 4, {0}) + "\n" + kEnd, 3},
        {"unknown type, header not summing to 0", kData + "\n" + Record(0, 6, {1}) + "\n" + kEnd,
         3},
        {"record of 123 data bytes", Record(0x10, 0, std::vector<unsigned>(123, 1)) + "\n" + kEnd,
         0},
        {"line beyond 521 characters",
         Record(0, 0, std::vector<unsigned>(255, 0x11)) + " \n" + kEnd, 3},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.Write("image.hex", c.file);
        data::Image buffer = Filled(0x5A);
        ASSERT_EQ(+data::LoadHexFile(file, buffer), +c.result);
        if (c.result == 0) {
            EXPECT_EQ(buffer[c.checkAddress], c.checkValue);
            // Addresses no record wrote are erased, also those that held data before.
            EXPECT_EQ(buffer[0], 0xFF);
        } else {
            EXPECT_EQ(buffer, Filled(0x5A)) << "a failed load must leave the memory unchanged";
        }
    }
}

TEST(LoadHexFile, LongestValidRecordLoads) {
    // 255 data bytes make a line of 521 characters, the longest record the format has.
    std::vector<unsigned> bytes(255);
    for (unsigned i = 0; i < bytes.size(); ++i) {
        bytes[i] = i;
    }
    const std::string line = Record(0x100, 0, bytes);
    ASSERT_EQ(line.size(), data::kHexMaxLineLength);
    TempDir dir;
    data::Image buffer = Filled(0);
    data::HexLoadReport report;
    ASSERT_EQ(data::LoadHexFile(dir.Write("long.hex", line + "\n" + kEnd), buffer, report), 0);
    EXPECT_EQ(buffer[0x100 + 254], 254);
    EXPECT_EQ(report.DataEnd, 0x100u + 255);
}

// Which line a refused file fails on, why, and at which address; how far a loaded one reaches.
TEST(LoadHexFile, ReportNamesTheRefusedLineOrTheDataEnd) {
    struct Case {
        const char* name;
        std::string file;
        std::uint8_t result;
        data::HexFault fault;
        std::size_t line;
        std::uint32_t address; // refused record's address, or DataEnd of a loaded file
    };
    using data::HexFault;
    const std::string atTop = Record(0x3FF8, 0, std::vector<unsigned>(16, 0x22));
    const Case cases[] = {
        {"data end of the highest record", kData + "\n" + Record(0x700, 0, {1}) + "\n" + kEnd, 0,
         HexFault::None, 0, 0x701},
        {"only an end record", kEnd, 0, HexFault::None, 0, 0},
        {"record beyond 16 KB on line 3", kData + "\r\n" + kData + "\r\n" + atTop + "\r\n" + kEnd,
         3, HexFault::BeyondImage, 3, 0x3FF8},
        {"blank lines and CR-only lines count", "\n\n" + kData + "\r\r\n" + Changed(kData, 12, 'G'),
         3, HexFault::BadDigit, 5, 0x10},
        {"LF CR is two line ends", kData + "\n\r:0100200055BB", 3, HexFault::BadChecksum, 3, 0x20},
        {"NUL does not start a new line", kData + std::string(1, '\0') + "x\n" + kEnd, 3,
         HexFault::NoColon, 1, 0},
        {"line of 600 characters", kData + "\n:" + std::string(599, '0') + "\n" + kEnd, 3,
         HexFault::LineTooLong, 2, 0},
        {"record cut short", kData.substr(0, 11), 3, HexFault::Incomplete, 1, 0x10},
        {"unknown record type", Record(0x30, 6, {1}), 3, HexFault::UnknownType, 1, 0x30},
        {"address record of wrong length", Record(0, 4, {0}), 3, HexFault::BadLength, 1, 0},
        {"address base above 0", Record(0, 4, {0, 1}), 3, HexFault::BaseAddress, 1, 0},
        {"no end record", kData, 4, HexFault::None, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        data::Image buffer = Filled(0x5A);
        data::HexLoadReport report;
        report.LineNumber = 99;
        ASSERT_EQ(+data::LoadHexFile(dir.Write("image.hex", c.file), buffer, report), +c.result);
        EXPECT_EQ(report.Fault, c.fault);
        EXPECT_EQ(report.LineNumber, c.line);
        EXPECT_EQ(c.result == 0 ? report.DataEnd : report.Address, c.address);
    }
}

TEST(LoadHexFile, MissingFileOrDirectoryCannotBeOpened) {
    TempDir dir;
    data::Image buffer = Filled(0x5A);
    EXPECT_EQ(data::LoadHexFile(dir.File("missing.hex"), buffer), 1);
    EXPECT_EQ(data::LoadHexFile(dir.Path().string(), buffer), 1);
    EXPECT_EQ(buffer, Filled(0x5A));
}

TEST(ParseHexRecord, ShortLinesReadMissingFieldsAsZero) {
    struct Case {
        const char* line;
        bool accepted;
        bool endSeen;
    };
    const Case cases[] = {
        {"", true, false},           {"    ", true, false},     {":", true, false},
        {":00", true, false},        {":0000000", true, false}, {":00000001", false, true},
        {":00000001FF", true, true}, {":1", false, false},      {"junk:00000001FF", true, true},
    };
    for (const Case& c : cases) {
        data::Image image = Filled(0xFF);
        bool endSeen = !c.endSeen;
        EXPECT_EQ(data::ParseHexRecord(c.line, image, endSeen).Fault == data::HexFault::None,
                  c.accepted)
            << c.line;
        if (c.accepted) {
            EXPECT_EQ(endSeen, c.endSeen) << c.line;
        }
        EXPECT_EQ(image, Filled(0xFF)) << c.line;
    }
}

TEST(ReadStreamLine, SplitsOnAnyLineEndKeeps521CharactersAndCountsLines) {
    const std::string text =
        "\r\n\nfirst\rsecond\n\r" + std::string(521, 'y') + "\n" + std::string(600, 'x') + "\nlast";
    data::MemoryByteStream stream(
        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    struct Expected {
        std::string text;
        std::size_t number;
        bool tooLong;
    };
    const Expected lines[] = {
        {"first", 3, false},
        {"second", 4, false},
        {std::string(521, 'y'), 6, false},
        {std::string(521, 'x'), 7, true},
    };
    for (const Expected& e : lines) {
        const data::HexLine line = data::ReadStreamLine(stream);
        EXPECT_EQ(line.Text, e.text);
        EXPECT_EQ(line.Number, e.number) << e.text.substr(0, 8);
        EXPECT_EQ(line.TooLong, e.tooLong) << e.text.substr(0, 8);
    }
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(data::ReadStreamLine(stream).Text, "last");
    EXPECT_TRUE(stream.Failed());
    EXPECT_EQ(data::ReadStreamLine(stream).Text, "");
}

TEST(SaveHexFile, ErasedTwoKilobytesGive128RecordsThenTheEndRecord) {
    TempDir dir;
    const std::string file = dir.File("out.hex");
    ASSERT_TRUE(data::SaveHexFile(file, 2048, Filled(0xFF)).Succeeded());
    const std::string text = ReadAll(file);
    ASSERT_EQ(text.size(), 128u * 45u + 11u);
    EXPECT_EQ(text.substr(0, 45), ":10000000" + std::string(32, 'F') + "00\r\n");
    for (std::size_t line = 0; line < 128; ++line) {
        EXPECT_EQ(text.substr(line * 45 + 43, 2), "\r\n") << line;
    }
    EXPECT_EQ(text.substr(127 * 45, 9), ":1007F000");
    EXPECT_EQ(text.substr(128 * 45), kEnd);
}

TEST(SaveHexFile, WhatIsSavedLoadsBackAndOnlyTheChipPartIsWritten) {
    std::mt19937 random(7);
    data::Image image;
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(random());
    }
    for (const std::uint16_t count :
         {std::uint16_t{1}, std::uint16_t{1024}, std::uint16_t{1000}, std::uint16_t{16384}}) {
        TempDir dir;
        const std::string file = dir.File("round.hex");
        ASSERT_TRUE(data::SaveHexFile(file, count, image).Succeeded());
        data::Image loaded = Filled(0);
        ASSERT_EQ(data::LoadHexFile(file, loaded), 0) << count;
        for (std::size_t a = 0; a < data::kWorkBufferSize; ++a) {
            ASSERT_EQ(loaded[a], a < count ? image[a] : 0xFF) << "count " << count << " at " << a;
        }
    }
    // A count above the buffer writes the buffer and nothing beyond it.
    EXPECT_EQ(data::FormatHexFile(0xFFFF, image), data::FormatHexFile(16384, image));
    EXPECT_EQ(data::FormatHexFile(0, image), kEnd);
}

TEST(SaveHexFile, WriteFailureKeepsThePreviousFile) {
    TempDir dir;
    const std::string file = dir.Write("keep.hex", "old contents");
    // A file size limit makes the write of the new contents fail part way.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const pc::FileResult result = data::SaveHexFile(file, 2048, Filled(0xFF));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(result.Error(), EFBIG);
    EXPECT_EQ(ReadAll(file), "old contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "the temporary file must be removed";
}

} // namespace
