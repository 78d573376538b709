#pragma once
// The contents of one history pane of the port monitor: the last five lines, each cut to 50
// characters, the newest at the bottom. The window that draws it comes with the windowed program.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace board {

class LineHistory {
public:
    static constexpr std::size_t kLines = 5;
    static constexpr std::size_t kLineWidth = 50;

    void AddLine(std::string_view Text);
    std::uint8_t Count() const { return count_; }
    // Line k of 1 to Count(), as drawn on row k - 1.
    const std::string& Line(std::size_t k) const { return lines_.at(k - 1); }

private:
    std::array<std::string, kLines> lines_;
    std::uint8_t count_ = 0;
};

} // namespace board
