#pragma once
// Small text helpers for the screens.
#include <cstdint>
#include <string>
#include <string_view>

namespace menuprog {

// The marker for a file name not given yet.
inline constexpr std::string_view kNoFileName = "????????.bin";

// indent spaces, the text, then spaces up to width characters in all.
inline std::string Padded(std::string_view text, std::size_t width, std::size_t indent = 0) {
    std::string line(indent, ' ');
    line += text;
    if (line.size() < width) {
        line.append(width - line.size(), ' ');
    }
    return line;
}

// The text and a line break.
inline std::string Line(std::string_view text) {
    std::string line(text);
    line += "\r\n";
    return line;
}

// The text with each line break as the screen takes it, carriage return and line feed: the
// catalogue's messages break their lines with "\n" alone.
inline std::string CrLf(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

// Four lower-case hexadecimal digits (2047 gives "07ff").
inline std::string HexText4(std::uint16_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) {
        text.push_back(kDigits[(value >> shift) & 0xF]);
    }
    return text;
}

// The digits of bits 7 to 0.
inline std::string BinText8(std::uint8_t value) {
    std::string text;
    for (int bit = 7; bit >= 0; --bit) {
        text.push_back(((value >> bit) & 1) ? '1' : '0');
    }
    return text;
}

} // namespace menuprog
