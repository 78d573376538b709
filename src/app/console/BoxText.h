#pragma once
// The text of a program's message box: every line centred (character 3 before it), lines
// separated by a carriage return (character 13). The console side builds box texts too (what a
// load left out), so the format lives here, below the framework that shows it.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app {

template <typename Lines> std::string BoxTextOf(const Lines& lines) {
    std::string text;
    for (std::string_view line : lines) {
        if (!text.empty()) {
            text += '\r';
        }
        text += '\x03';
        text += line;
    }
    return text;
}

inline std::string BoxText(std::initializer_list<std::string_view> lines) {
    return BoxTextOf(lines);
}

inline std::string BoxText(const std::vector<std::string>& lines) {
    return BoxTextOf(lines);
}

// A message whose lines are separated by newlines (as a translation breaks them), as its lines.
inline std::vector<std::string> LinesOf(std::string_view message) {
    std::vector<std::string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = message.find('\n', start);
        lines.emplace_back(message.substr(start, end - start));
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

// The box text of such a message, each of its lines centred.
inline std::string BoxTextOfMessage(std::string_view message) {
    return BoxText(LinesOf(message));
}

} // namespace app
