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

// Bad input as the three decoders once read it differently: none may decode to a character it
// does not stand for.
TEST(DecodeUtf8, BadSequencesNeverDecode) {
    const struct {
        const char* name;
        std::string bytes;
        std::u32string replaced; // with BadUtf8::Replace
    } cases[] = {
        {"five-byte lead F8", "\xF8\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"lead F5", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"cut short by a letter", "\xE2\x82z", U"\uFFFDz"},
        {"cut short by the end", "ok\xF0\x9F\x98", U"ok\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(pc::DecodeUtf8(c.bytes, pc::BadUtf8::Reject)) << c.name;
        EXPECT_EQ(pc::DecodeUtf8(c.bytes, pc::BadUtf8::Replace), c.replaced) << c.name;
    }
}

TEST(DecodeUtf8, GoodTextDecodesAndEncodesBack) {
    // The first and last code point of each length, the edges around the surrogates.
    const std::u32string glyphs = U"\u0000\u007F\u0080\u07FF\u0800\uD7FF\uE000\uFFFD\uFFFF"
                                  U"\U00010000\U0010FFFF";
    std::string bytes;
    for (const char32_t glyph : glyphs) {
        pc::AppendUtf8(bytes, glyph);
    }
    EXPECT_EQ(pc::DecodeUtf8(bytes, pc::BadUtf8::Reject), glyphs);
    EXPECT_EQ(pc::DecodeUtf8("P\xC5\x99\xC3\xADli\xC5\xA1", pc::BadUtf8::Reject), U"Příliš");
}

TEST(DecodeUtf8Step, TellsAnUnfinishedSequenceFromABadOne) {
    const pc::Utf8Step unfinished = pc::DecodeUtf8Step("\xE2\x82");
    EXPECT_EQ(unfinished.status, pc::Utf8Step::Status::Incomplete);
    EXPECT_EQ(unfinished.length, 2u);
    // E0 80 can never become a good sequence, however many bytes follow.
    const pc::Utf8Step overlong = pc::DecodeUtf8Step("\xE0\x80");
    EXPECT_EQ(overlong.status, pc::Utf8Step::Status::Bad);
    EXPECT_EQ(overlong.length, 1u);
    const pc::Utf8Step euro = pc::DecodeUtf8Step("\xE2\x82\xAC!");
    EXPECT_EQ(euro.status, pc::Utf8Step::Status::Decoded);
    EXPECT_EQ(euro.glyph, U'\u20AC');
    EXPECT_EQ(euro.length, 3u);
}

} // namespace
