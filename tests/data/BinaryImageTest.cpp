#include "data/BinaryImage.h"

#include "support/TempDir.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using test_support::ReadAll;
using test_support::TempDir;

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i * 7 + 3);
    }
    return bytes;
}

TEST(BinaryImage, LoadReadsAtMostTheChipAndLeavesTheRest) {
    struct Case {
        std::size_t fileSize;
        std::uint16_t lastAddress;
        std::size_t expectedCount;
    };
    const Case cases[] = {
        {3000, 0x07FF, 2048},   {3000, 0x03FF, 1024},   {100, 0x07FF, 100}, {0, 0x07FF, 0},
        {20000, 0x3FFF, 16384}, {20000, 0xFFFF, 16384}, // never beyond the working memory
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fileSize << " bytes, last address " << c.lastAddress);
        TempDir dir;
        const std::string content = Pattern(c.fileSize);
        data::Image buffer;
        buffer.fill(0x5A);
        data::BinLoadReport report;
        const pc::FileResult result =
            data::LoadBinFile(dir.Write("a.bin", content), buffer, c.lastAddress, report);
        EXPECT_TRUE(result.Succeeded());
        ASSERT_EQ(report.Count, c.expectedCount);
        EXPECT_EQ(report.FileSize, c.fileSize);
        EXPECT_EQ(report.Cut(), c.fileSize > c.expectedCount) << "the file's end was left out";
        for (std::size_t a = 0; a < buffer.size(); ++a) {
            const std::uint8_t expected =
                a < c.expectedCount ? static_cast<std::uint8_t>(content[a]) : 0x5A;
            ASSERT_EQ(buffer[a], expected) << a;
        }
    }
}

TEST(BinaryImage, MissingFileOrDirectoryIsNotOpened) {
    TempDir dir;
    data::Image buffer{};
    data::BinLoadReport report;
    EXPECT_EQ(data::LoadBinFile(dir.File("none.bin"), buffer, 0x7FF, report).Error(), ENOENT);
    EXPECT_EQ(data::LoadBinFile(dir.Path().string(), buffer, 0x7FF, report).Error(), EISDIR);
    EXPECT_TRUE(data::LoadBinFile(dir.Write("x", ""), buffer, 0x7FF, report).Succeeded());
}

TEST(BinaryImage, SaveWritesTheChipBytesAndKeepsPermissions) {
    TempDir dir;
    data::Image buffer;
    const std::string content = Pattern(buffer.size());
    std::copy(content.begin(), content.end(), buffer.begin());
    const std::string file = dir.Write("chip.bin", "previous contents");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(data::SaveBinFile(file, buffer, 0x03FF).Succeeded());
    EXPECT_EQ(ReadAll(file), content.substr(0, 1024));
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // Saving through a symbolic link replaces the file it points to and keeps the link.
    const std::string link = dir.File("link.bin");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    ASSERT_TRUE(data::SaveBinFile(link, buffer, 0x07FF).Succeeded());
    EXPECT_EQ(ReadAll(file), content.substr(0, 2048));
    struct stat linkStat {};
    ASSERT_EQ(lstat(link.c_str(), &linkStat), 0);
    EXPECT_TRUE(S_ISLNK(linkStat.st_mode));
}

TEST(BinaryImage, SaveFailsOverReadOnlyFileOrDirectory) {
    TempDir dir;
    data::Image buffer{};
    const std::string file = dir.Write("ro.bin", "keep me");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    EXPECT_EQ(data::SaveBinFile(file, buffer, 0x07FF).Error(), EACCES);
    EXPECT_EQ(ReadAll(file), "keep me");
    std::filesystem::create_directory(dir.File("sub"));
    EXPECT_EQ(data::SaveBinFile(dir.File("sub"), buffer, 0x07FF).Error(), EISDIR);
    EXPECT_TRUE(data::SaveBinFile("", buffer, 0x07FF).Failed());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2)
        << "no temporary file may be left";
}

} // namespace
