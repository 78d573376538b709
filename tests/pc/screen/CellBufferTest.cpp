#include "pc/screen/CellBuffer.h"

#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

using pc::Cell;
using pc::CellBuffer;

TEST(CellBuffer, ResizeKeepsWhatFitsAndBlanksTheRest) {
    CellBuffer buffer(4, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            buffer.Put(x, y, Cell{static_cast<char32_t>(U'a' + y * 4 + x), 0x1E});
        }
    }
    buffer.Resize(6, 2);
    ASSERT_EQ(buffer.Width(), 6);
    ASSERT_EQ(buffer.Height(), 2);
    EXPECT_EQ(buffer.Get(3, 0), (Cell{U'd', 0x1E}));
    EXPECT_EQ(buffer.Get(0, 1), (Cell{U'e', 0x1E})); // rows re-laid at the new width
    EXPECT_EQ(buffer.Get(3, 1), (Cell{U'h', 0x1E}));
    EXPECT_EQ(buffer.Get(4, 1), Cell{});
    EXPECT_EQ(buffer.Get(5, 0), Cell{});
    buffer.Resize(6, 4);
    EXPECT_EQ(buffer.Get(2, 3), Cell{});
}

TEST(CellBuffer, OutOfRangeReadsBlankAndWritesAreIgnored) {
    CellBuffer buffer(3, 2);
    buffer.Fill(Cell{U'#', 0x70});
    const CellBuffer before = buffer;
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {1000000, 1000000}}) {
        buffer.Put(x, y, Cell{U'X', 0x4F});
        EXPECT_EQ(buffer.Get(x, y), Cell{}) << x << "," << y;
    }
    EXPECT_EQ(buffer, before);
}

TEST(Cp437Glyph, MapsEveryRangeOfTheCodePage) {
    const std::pair<std::uint8_t, char32_t> cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x10, U'\u25BA'}, {0x1F, U'\u25BC'},
        {0x20, U' '},      {0x41, U'A'},      {0x7E, U'~'},      {0x7F, U'\u2302'},
        {0x80, U'\u00C7'}, {0x9F, U'\u0192'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'},
        {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDB, U'\u2588'},
        {0xE1, U'\u00DF'}, {0xF9, U'\u2219'}, {0xFA, U'\u00B7'}, {0xFE, U'\u25A0'},
        {0xFF, U'\u00A0'},
    };
    for (auto [byte, glyph] : cases) {
        EXPECT_EQ(static_cast<std::uint32_t>(pc::Cp437Glyph(byte)),
                  static_cast<std::uint32_t>(glyph))
            << "byte 0x" << std::hex << int{byte};
    }
}

TEST(Cp437Glyph, GivesDistinctGlyphsAboveTheControlRange) {
    // A table with a slipped row would repeat or shift glyphs; every byte from 0x01 up must
    // have its own glyph (0x00 and 0x20 are both blank on the PC).
    std::set<char32_t> seen;
    for (int byte = 1; byte < 256; ++byte) {
        EXPECT_TRUE(seen.insert(pc::Cp437Glyph(static_cast<std::uint8_t>(byte))).second)
            << "byte 0x" << std::hex << byte;
    }
}

} // namespace
