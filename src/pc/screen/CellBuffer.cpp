/*
 * Holds the screen's cells in one row-by-row vector and converts between bytes, code points and
 * UTF-8. Coordinates are checked in Get and Put, while Resize rebuilds the grid and keeps its top
 * left part. Cp437Glyph and AppendUtf8 together lead from a screen byte to UTF-8 output. In the
 * other direction DecodeUtf8 walks a text by calling DecodeUtf8Step, which judges one sequence at
 * a time and reports how many bytes to move on.
 */
#include "pc/screen/CellBuffer.h"

#include <algorithm>
#include <array>

namespace pc {

void CellBuffer::Resize(int width, int height) {
    // Negative sizes count as zero; cast to size_t they would become enormous allocations.
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<Cell> cells(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const int keepWidth = std::min(width, width_);
    const int keepHeight = std::min(height, height_);
    for (int y = 0; y < keepHeight; ++y) {
        for (int x = 0; x < keepWidth; ++x) {
            // The target index uses the new width, while Index still uses the old width_, which is
            // why the members change only after the copy. Going from 80 to 100 columns, cell (5,
            // 2) moves from 165 to 205.
            cells[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)] = cells_[Index(x, y)];
        }
    }
    width_ = width;
    height_ = height;
    cells_ = std::move(cells);
}

Cell CellBuffer::Get(int x, int y) const {
    if (!Contains(x, y)) {
        return Cell{};
    }
    return cells_[Index(x, y)];
}

void CellBuffer::Put(int x, int y, Cell cell) {
    if (Contains(x, y)) {
        cells_[Index(x, y)] = cell;
    }
}

void CellBuffer::Fill(Cell cell) {
    std::fill(cells_.begin(), cells_.end(), cell);
}

namespace {

// Code page 437 as the PC's character generator draws it, including the symbols in the
// control range (0x01 smiley ... 0x1F down triangle) and 0x7F house.
constexpr std::array<char32_t, 256> kCp437 = {
    U'\u0020', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ',      U'!',      U'"',      U'#',      U'$',      U'%',      U'&',      U'\'',
    U'(',      U')',      U'*',      U'+',      U',',      U'-',      U'.',      U'/',
    U'0',      U'1',      U'2',      U'3',      U'4',      U'5',      U'6',      U'7',
    U'8',      U'9',      U':',      U';',      U'<',      U'=',      U'>',      U'?',
    U'@',      U'A',      U'B',      U'C',      U'D',      U'E',      U'F',      U'G',
    U'H',      U'I',      U'J',      U'K',      U'L',      U'M',      U'N',      U'O',
    U'P',      U'Q',      U'R',      U'S',      U'T',      U'U',      U'V',      U'W',
    U'X',      U'Y',      U'Z',      U'[',      U'\\',     U']',      U'^',      U'_',
    U'`',      U'a',      U'b',      U'c',      U'd',      U'e',      U'f',      U'g',
    U'h',      U'i',      U'j',      U'k',      U'l',      U'm',      U'n',      U'o',
    U'p',      U'q',      U'r',      U's',      U't',      U'u',      U'v',      U'w',
    U'x',      U'y',      U'z',      U'{',      U'|',      U'}',      U'~',      U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

} // namespace

char32_t Cp437Glyph(std::uint8_t byte) {
    // A byte cannot exceed 255 and the table has 256 entries, so no range check is needed.
    return kCp437[byte];
}

// The lead byte carries the sequence length in its top bits and each following byte carries six
// bits of the value. U+2592 takes the three-byte branch: 0xE0 | 2, 0x80 | 0x16 and 0x80 | 0x12
// give E2 96 92.
void AppendUtf8(std::string& out, char32_t glyph) {
    const auto c = static_cast<std::uint32_t>(glyph);
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x110000) {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += "\xEF\xBF\xBD"; // not a code point: the replacement character
    }
}

Utf8Step DecodeUtf8Step(std::string_view bytes) {
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (lead < 0x80) {
        return {Utf8Step::Status::Decoded, lead, 1};
    }
    std::size_t length = 0;
    char32_t value = 0;
    // The range the second byte must fall in: it is where overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4) are told apart from good ones.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        // E0 A0 80 is U+0800, the first value that needs three bytes, and ED 9F BF is U+D7FF, the
        // last before the surrogates.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        // F0 90 80 80 is U+10000, the first value that needs four bytes, and F4 8F BF BF is
        // U+10FFFF, the last code point.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {Utf8Step::Status::Bad, 0, 1}; // a continuation byte, C0, C1 or F5-FF
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) {
            // Reached only when the bytes present were all acceptable: E2 96 alone gives
            // Incomplete with length 2, whereas E2 41 is Bad although it is short too.
            return {Utf8Step::Status::Incomplete, 0, i};
        }
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) {
            // The offending byte is not counted in the length, since it may begin a sequence of
            // its own. For E2 41 the length is 1, and the next step decodes 41 as 'A'.
            return {Utf8Step::Status::Bad, 0, i};
        }
        // For E2 96 92 the value grows from 2 to 0x96 and then to 0x2592.
        value = (value << 6) | (next & 0x3Fu);
    }
    return {Utf8Step::Status::Decoded, value, length};
}

// An empty text decodes to an empty string, not to nullopt; only Reject can give nullopt.
std::optional<std::u32string> DecodeUtf8(std::string_view text, BadUtf8 bad) {
    std::u32string out;
    // Each step takes at least one byte and adds at most one glyph, so the byte count is an upper
    // bound for the result.
    out.reserve(text.size());
    while (!text.empty()) {
        const Utf8Step step = DecodeUtf8Step(text);
        if (step.status == Utf8Step::Status::Decoded) {
            out.push_back(step.glyph);
        } else if (bad == BadUtf8::Reject) {
            return std::nullopt;
        } else {
            // Incomplete lands here as well as Bad, because no more bytes will follow: 'A' E2 96
            // becomes 'A' and a single U+FFFD.
            out.push_back(U'\uFFFD');
        }
        // The length is at least 1 for every status, which is what makes the loop end.
        text.remove_prefix(step.length);
    }
    return out;
}

} // namespace pc
