#include "pc/screen/ScreenTooSmall.h"

#include <algorithm>

namespace pc {

bool ScreenTooSmall(const CellBuffer& buffer) {
    return buffer.Width() < kLayoutColumns || buffer.Height() < kLayoutRows;
}

std::vector<std::string> WrapText(std::string_view text, int width) {
    std::vector<std::string> lines;
    if (width <= 0) {
        return lines;
    }
    const auto limit = static_cast<std::size_t>(width);
    std::string line;
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        std::string_view word = text.substr(at, end - at);
        at = end;
        if (!line.empty() && line.size() + 1 + word.size() <= limit) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(line);
            line.clear();
        }
        while (word.size() > limit) {
            lines.emplace_back(word.substr(0, limit));
            word.remove_prefix(limit);
        }
        line = word;
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void DrawScreenTooSmall(CellBuffer& buffer) {
    buffer.Fill(Cell{U' ', 0x07});
    const std::vector<std::string> lines = WrapText(Tr(kScreenTooSmallText), buffer.Width());
    const int count = static_cast<int>(lines.size());
    const int top = std::max((buffer.Height() - count) / 2, 0);
    for (int i = 0; i < count && top + i < buffer.Height(); ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        const int x = (buffer.Width() - static_cast<int>(line.size())) / 2;
        for (std::size_t k = 0; k < line.size(); ++k) {
            buffer.Put(x + static_cast<int>(k), top + i,
                       Cell{static_cast<char32_t>(static_cast<unsigned char>(line[k])), 0x07});
        }
    }
}

} // namespace pc
