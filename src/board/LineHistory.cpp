#include "board/LineHistory.h"

#include <algorithm>

namespace board {

void LineHistory::AddLine(std::string_view Text) {
    if (count_ == kLines) {
        std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
    } else {
        ++count_;
    }
    lines_[count_ - 1] = std::string(Text.substr(0, kLineWidth));
}

} // namespace board
