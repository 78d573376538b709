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

} // namespace app
