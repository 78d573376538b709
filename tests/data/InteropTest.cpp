// Intel HEX written and read by tools nobody here wrote: GNU objcopy (binutils) and srec_cat
// (srecord), installed by scripts/install-deps.sh.
#include "data/HexFile.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using test_support::ReadAll;
using test_support::TempDir;

void RunTool(const std::vector<std::string>& command) {
    const test_support::Finished run = test_support::RunCommand(command);
    ASSERT_EQ(run.exitCode, 0) << command.at(0) << ": " << run.out << run.err;
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& b : bytes) {
        b = static_cast<char>(random());
    }
    return bytes;
}

// Loads a HEX file and checks every byte of the working memory against the binary it came from.
void ExpectLoadsAs(const std::string& hexFile, const std::string& binary) {
    data::Image buffer;
    buffer.fill(0);
    ASSERT_EQ(+data::LoadHexFile(hexFile, buffer), +data::kHexLoaded) << ReadAll(hexFile);
    for (std::size_t a = 0; a < buffer.size(); ++a) {
        const std::uint8_t expected =
            a < binary.size() ? static_cast<std::uint8_t>(binary[a]) : 0xFF;
        ASSERT_EQ(buffer[a], expected) << "address " << a;
    }
}

const std::size_t kSizes[] = {1, 1000, 1024, 2048, 4096, 16384};

TEST(HexInterop, ObjcopyOutputLoads) {
    for (const std::size_t size : kSizes) {
        SCOPED_TRACE(size);
        TempDir dir;
        const std::string binary = RandomBytes(size, static_cast<unsigned>(size));
        const std::string in = dir.Write("in.bin", binary);
        const std::string out = dir.File("out.hex");
        RunTool({"objcopy", "-I", "binary", "-O", "ihex", in, out});
        ExpectLoadsAs(out, binary);
    }
}

TEST(HexInterop, SrecCatOutputLoadsWithItsAddressRecords) {
    // srec_cat begins with an extended linear address record of base 0; with a start address it
    // also writes a start linear address record. Asked for long lines it writes records of up to
    // 255 data bytes, 521 characters.
    const char* options[] = {"",
                             "-execution-start-address=0",
                             "-output-block-size=16",
                             "-address-length=2",
                             "-output-block-size=123",
                             "-output-block-size=255"};
    for (const std::size_t size : kSizes) {
        for (const char* option : options) {
            SCOPED_TRACE(testing::Message() << size << " bytes, " << option);
            TempDir dir;
            const std::string binary = RandomBytes(size, static_cast<unsigned>(size) + 1);
            const std::string in = dir.Write("in.bin", binary);
            const std::string out = dir.File("out.hex");
            std::vector<std::string> command = {"srec_cat", in, "-binary", "-o", out, "-intel"};
            if (*option != '\0') {
                command.emplace_back(option);
            }
            RunTool(command);
            ExpectLoadsAs(out, binary);
        }
    }
}

TEST(HexInterop, SrecCatImageAbove64KilobytesIsRejected) {
    TempDir dir;
    const std::string in = dir.Write("in.bin", RandomBytes(64, 3));
    const std::string out = dir.File("out.hex");
    RunTool({"srec_cat", in, "-binary", "-offset", "0x10000", "-o", out, "-intel"});
    data::Image buffer{};
    EXPECT_EQ(+data::LoadHexFile(out, buffer), +data::kHexBadRecord);
}

TEST(HexInterop, SavedFilesConvertBackWithSrecCat) {
    for (const std::size_t size : {std::size_t{1024}, std::size_t{2048}, std::size_t{16384}}) {
        SCOPED_TRACE(size);
        TempDir dir;
        const std::string binary = RandomBytes(data::kWorkBufferSize, static_cast<unsigned>(size));
        data::Image image;
        std::copy(binary.begin(), binary.end(), image.begin());
        const std::string hex = dir.File("saved.hex");
        ASSERT_TRUE(data::SaveHexFile(hex, static_cast<std::uint16_t>(size), image).Succeeded());
        const std::string back = dir.File("back.bin");
        RunTool({"srec_cat", hex, "-intel", "-o", back, "-binary"});
        EXPECT_EQ(ReadAll(back), binary.substr(0, size));
    }
}

} // namespace
