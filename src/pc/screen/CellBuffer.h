#pragma once
// The text screen as the programs draw it: a grid of cells, each a glyph and a PC attribute
// byte (low nibble foreground, bits 4-6 background, bit 7 blink). Glyphs are Unicode code
// points; a byte drawn "as a character" is turned into its code page 437 glyph by Cp437Glyph.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct Cell {
    char32_t glyph = U' ';
    std::uint8_t attr = 0x07;
    friend bool operator==(const Cell&, const Cell&) = default;
};

class CellBuffer {
public:
    CellBuffer() = default;
    CellBuffer(int width, int height) { Resize(width, height); }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // Keeps what fits, fills the rest with blanks.
    void Resize(int width, int height);
    // Out-of-range coordinates read as a blank and are ignored on write.
    Cell Get(int x, int y) const;
    void Put(int x, int y, Cell cell);
    void Fill(Cell cell);
    // The cells of row y (0 <= y < Height()), Width() of them.
    const Cell* Row(int y) const { return cells_.data() + Index(0, y); }
    Cell* MutableRow(int y) { return cells_.data() + Index(0, y); }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    friend bool operator==(const CellBuffer&, const CellBuffer&) = default;

private:
    std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> cells_;
};

// The code page 437 glyph of a byte value (0x00-0x1F as the PC's graphic symbols too).
char32_t Cp437Glyph(std::uint8_t byte);

// Appends the UTF-8 form of a code point.
void AppendUtf8(std::string& out, char32_t glyph);

// One step of UTF-8 decoding. Only the shortest form of a Unicode scalar value decodes:
// overlong forms, surrogates, values above U+10FFFF and the leads that could only begin those
// are bad. A bad sequence is its longest start that could still have been well-formed (at
// least one byte), so the bytes after it are looked at afresh.
struct Utf8Step {
    enum class Status : std::uint8_t {
        Decoded,
        Bad,
        Incomplete, // the bytes end inside a sequence that more bytes could finish
    };
    Status status = Status::Bad;
    char32_t glyph = 0;     // Decoded
    std::size_t length = 0; // the bytes taken (Decoded, Bad) or present so far (Incomplete)
};
// Decodes the sequence at the start of bytes (which is not empty).
Utf8Step DecodeUtf8Step(std::string_view bytes);

enum class BadUtf8 : std::uint8_t {
    Reject,  // a text with a bad or unfinished sequence decodes to nothing
    Replace, // each bad or unfinished sequence becomes U+FFFD
};
std::optional<std::u32string> DecodeUtf8(std::string_view text, BadUtf8 bad);

} // namespace pc
