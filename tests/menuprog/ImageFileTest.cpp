// The chip image's files, apart from the menu that reports on them.
#include "menuprog/ImageFile.h"

#include "menuprog/MenuFakes.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>

namespace {

using menuprog_test::ReadFile;
using menuprog_test::WriteFile;

TEST(ImageFile, ReadFillsTheRestWithFFAndTellsTheFileSize) {
    menuprog_test::WorkingDirectory directory;
    for (const std::size_t size : {std::size_t{3}, std::size_t{4096}, std::size_t{20000}}) {
        std::string bytes(size, '\x5A');
        bytes[0] = '\x01';
        WriteFile("in.bin", bytes);
        menuprog::ChipImage image{};
        const menuprog::ImageFileRead read = menuprog::ReadImageFile("in.bin", image);
        EXPECT_TRUE(read.read.Succeeded()) << size;
        EXPECT_EQ(read.size, size);
        EXPECT_EQ(image[0], 0x01) << size;
        EXPECT_EQ(image[2], 0x5A) << size;
        EXPECT_EQ(image[2047], size >= 2048 ? 0x5A : 0xFF) << size;
        EXPECT_EQ(image[2048], 0xFF) << "no more than the chip is read";
    }
}

TEST(ImageFile, MissingFileLeavesTheImageAndWriteSavesTheChipPart) {
    menuprog_test::WorkingDirectory directory;
    menuprog::ChipImage image{};
    image[0] = 0x12;
    image[2047] = 0x34;
    image[2048] = 0x56;
    EXPECT_EQ(menuprog::ReadImageFile("missing.bin", image).read.Error(), ENOENT);
    EXPECT_EQ(image[0], 0x12);
    ASSERT_TRUE(menuprog::WriteImageFile("out.bin", image).Succeeded());
    const std::string saved = ReadFile("out.bin");
    ASSERT_EQ(saved.size(), 2048u);
    EXPECT_EQ(saved[0], '\x12');
    EXPECT_EQ(saved[2047], '\x34');
    EXPECT_TRUE(menuprog::WriteImageFile("no/such/folder/out.bin", image).Failed());
}

} // namespace
