// The chip image's files, apart from the menu that reports on them.
#include "menuprog/ImageFile.h"

#include "menuprog/MenuFakes.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using menuprog_test::ReadFile;
using menuprog_test::WriteFile;

TEST(ImageFile, ReadFillsTheRestWithFFAndTellsOfALongerFile) {
    menuprog_test::WorkingDirectory directory;
    const struct {
        std::size_t size;
        bool longer;
    } cases[] = {{3, false}, {4096, false}, {4097, true}};
    for (const auto& c : cases) {
        std::string bytes(c.size, '\x5A');
        bytes[0] = '\x01';
        WriteFile("in.bin", bytes);
        menuprog::ChipImage image{};
        const menuprog::ImageFileRead read = menuprog::ReadImageFile("in.bin", image);
        EXPECT_TRUE(read.readable) << c.size;
        EXPECT_EQ(read.longer, c.longer) << c.size;
        EXPECT_EQ(image[0], 0x01) << c.size;
        EXPECT_EQ(image[2], 0x5A) << c.size;
        EXPECT_EQ(image[4095], c.size >= 4096 ? 0x5A : 0xFF) << c.size;
    }
}

TEST(ImageFile, MissingFileLeavesTheImageAndWriteSavesTheChipPart) {
    menuprog_test::WorkingDirectory directory;
    menuprog::ChipImage image{};
    image[0] = 0x12;
    image[2047] = 0x34;
    image[2048] = 0x56;
    EXPECT_FALSE(menuprog::ReadImageFile("missing.bin", image).readable);
    EXPECT_EQ(image[0], 0x12);
    ASSERT_TRUE(menuprog::WriteImageFile("out.bin", image));
    const std::string saved = ReadFile("out.bin");
    ASSERT_EQ(saved.size(), 2048u);
    EXPECT_EQ(saved[0], '\x12');
    EXPECT_EQ(saved[2047], '\x34');
    EXPECT_FALSE(menuprog::WriteImageFile("no/such/folder/out.bin", image));
}

} // namespace
