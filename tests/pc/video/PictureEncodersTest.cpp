#include "pc/video/PictureEncoders.h"

#include "SixelReadBack.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using pc::video::DacColours;
using pc::video::IndexedFrame;

// A frame whose pixels follow a pattern of a few colours far apart in the DAC.
IndexedFrame Pattern(int width, int height) {
    IndexedFrame frame{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.pixels.push_back(static_cast<std::uint8_t>((x / 3 + y / 2 * 5) % 7 * 30));
        }
    }
    return frame;
}

DacColours PatternDac() {
    DacColours dac{};
    const std::uint8_t rgb[7][3] = {{0, 0, 0},   {63, 0, 0},   {0, 63, 0},  {0, 0, 63},
                                    {63, 63, 0}, {20, 40, 60}, {63, 63, 63}};
    for (int i = 0; i < 7; ++i) {
        for (int c = 0; c < 3; ++c) {
            dac[static_cast<std::size_t>(i * 30 * 3 + c)] = rgb[i][c];
        }
    }
    return dac;
}

std::array<int, 3> Expected(const IndexedFrame& frame, const DacColours& dac, int x, int y) {
    const std::size_t index = frame.pixels[static_cast<std::size_t>(y * frame.width + x)];
    return {pc::video::EightBit(dac[index * 3]), pc::video::EightBit(dac[index * 3 + 1]),
            pc::video::EightBit(dac[index * 3 + 2])};
}

class SixelTest : public ::testing::Test {
protected:
    test_support::TempDir dir_;
};

TEST_F(SixelTest, ReadBackBySixel2pngGivesEveryPixel) {
    SKIP_WITHOUT_SIXEL_READBACK();
    const IndexedFrame frame = Pattern(23, 20); // a last band of two rows only
    const DacColours dac = PatternDac();
    const std::string sixel = pc::video::EncodeSixel(frame, dac);
    ASSERT_FALSE(sixel.empty());
    const video_test::DecodedPicture image = video_test::DecodeSixel(sixel, dir_);
    ASSERT_EQ(image.width, frame.width);
    ASSERT_EQ(image.height, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const auto expected = Expected(frame, dac, x, y);
            const auto shown = image.At(x, y);
            for (std::size_t c = 0; c < 3; ++c) {
                // Sixel colours are percentages: a step of 2.55 on the way.
                EXPECT_NEAR(shown[c], expected[c], 2)
                    << "pixel " << x << "," << y << " component " << c;
            }
        }
    }
}

// Reads back what EncodeHalfBlocks sent: cursor positions, the two colours, the half block.
struct HalfBlockScreen {
    HalfBlockScreen(int width, int rows)
        : columns(width), pixels(static_cast<std::size_t>(width * rows * 2)) {}

    void Feed(const std::string& bytes) {
        std::array<int, 3> upper{};
        std::array<int, 3> lower{};
        int x = 0;
        int y = 0;
        std::size_t i = 0;
        while (i < bytes.size()) {
            if (bytes[i] == '\x1b') {
                const std::size_t end = bytes.find_first_of("Hm", i);
                ASSERT_NE(end, std::string::npos);
                std::vector<int> numbers;
                std::string body = bytes.substr(i + 2, end - i - 2);
                for (std::size_t from = 0; from <= body.size();) {
                    const std::size_t to = std::min(body.find(';', from), body.size());
                    numbers.push_back(std::atoi(body.substr(from, to - from).c_str()));
                    from = to + 1;
                }
                if (bytes[end] == 'H') {
                    y = numbers.at(0) - 1;
                    x = numbers.at(1) - 1;
                } else if (numbers.size() == 11) {
                    upper = {numbers[3], numbers[4], numbers[5]};
                    lower = {numbers[8], numbers[9], numbers[10]};
                }
                i = end + 1;
                continue;
            }
            ASSERT_EQ(bytes.compare(i, 3, "\u2580"), 0) << "only half blocks are drawn";
            pixels.at(static_cast<std::size_t>((y * 2) * columns + x)) = upper;
            pixels.at(static_cast<std::size_t>((y * 2 + 1) * columns + x)) = lower;
            ++x;
            i += 3;
        }
    }
    std::array<int, 3> At(int x, int y) const {
        return pixels.at(static_cast<std::size_t>(y * columns + x));
    }

    int columns;
    std::vector<std::array<int, 3>> pixels;
};

TEST(HalfBlocks, OneCellHoldsTwoPixelsOneAboveTheOther) {
    const IndexedFrame frame = Pattern(12, 8);
    const DacColours dac = PatternDac();
    HalfBlockScreen screen(12, 4);
    screen.Feed(pc::video::EncodeHalfBlocks(frame, dac, 12, 4));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 12; ++x) {
            EXPECT_EQ(screen.At(x, y), Expected(frame, dac, x, y)) << x << "," << y;
        }
    }
}

TEST(HalfBlocks, ALargerFrameIsAveragedAndCentred) {
    // 4 by 2 pixels: the left half red, the right half a column of white and one of black.
    IndexedFrame frame{4, 2, {30, 30, 180, 0, 30, 30, 180, 0}};
    const DacColours dac = PatternDac();
    // Two columns and many rows: two pixels wide and one high is one row, centred.
    HalfBlockScreen screen(2, 6);
    const std::string out = pc::video::EncodeHalfBlocks(frame, dac, 2, 6);
    EXPECT_EQ(out.rfind("\x1b[3;1H", 0), 0u) << "centred: one row of cells at row 3";
    screen.Feed(out);
    EXPECT_EQ(screen.At(0, 4), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(screen.At(1, 4), (std::array<int, 3>{128, 128, 128})) << "white and black";
    EXPECT_EQ(screen.At(1, 5), (std::array<int, 3>{128, 128, 128}));
}

TEST(ShrinkToFit, KeepsProportionsAndFittingFramesAsTheyAre) {
    const IndexedFrame frame = Pattern(640, 480);
    const IndexedFrame small = pc::video::ShrinkToFit(frame, 320, 400);
    EXPECT_EQ(small.width, 320);
    EXPECT_EQ(small.height, 240);
    EXPECT_EQ(small.pixels[static_cast<std::size_t>(10 * 320 + 7)],
              frame.pixels[static_cast<std::size_t>(20 * 640 + 14)]);
    const IndexedFrame tall = pc::video::ShrinkToFit(frame, 1000, 120);
    EXPECT_EQ(tall.width, 160);
    EXPECT_EQ(tall.height, 120);
    EXPECT_EQ(pc::video::ShrinkToFit(frame, 640, 480).pixels, frame.pixels);
}

} // namespace
