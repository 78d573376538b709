#pragma once
// The lines of a program's output that a terminal of a given width would wrap.
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The lines of `text` longer than `columns` characters (a UTF-8 character, such as a half
// block of the banner, counts as one column).
inline std::vector<std::string> LinesWiderThan(const std::string& text, std::size_t columns) {
    std::vector<std::string> wide;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::size_t width = 0;
        for (const char c : line) {
            width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        if (width > columns) {
            wide.push_back(line);
        }
    }
    return wide;
}

} // namespace test_support
