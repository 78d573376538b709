#include "pc/crt/MemoryCrt.h"

namespace pc {

void MemoryCrt::PushKeys(std::string_view keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void MemoryCrt::Written(std::string_view text) {
    transcript_.append(text);
    windowTranscripts_[{WindowTop(), WindowBottom()}].append(text);
}

std::string MemoryCrt::WindowTranscript(int top, int bottom) const {
    const auto found = windowTranscripts_.find({top, bottom});
    return found == windowTranscripts_.end() ? std::string() : found->second;
}

int MemoryCrt::NextKey() {
    ++keyWaits_;
    if (observer_) {
        observer_(*this);
    }
    if (keys_.empty()) {
        ++keysMissing_;
        return kEndOfInput;
    }
    const char key = keys_.front();
    keys_.pop_front();
    return static_cast<unsigned char>(key);
}

std::string MemoryCrt::ScreenText() const {
    std::string text;
    for (int row = 1; row <= kCrtRows; ++row) {
        std::string line = RowText(row);
        line.erase(line.find_last_not_of(' ') + 1);
        text += line;
        if (row < kCrtRows) {
            text += '\n';
        }
    }
    return text;
}

} // namespace pc
