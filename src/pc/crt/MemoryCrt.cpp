#include "pc/crt/MemoryCrt.h"

namespace pc {

void MemoryCrt::PushKeys(std::string_view keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        display_->PushText(keys.substr(i, 1));
    }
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
    const int key = Crt::NextKey();
    if (key == kEndOfInput) {
        ++keysMissing_;
    } else if (key >= 0) {
        ++keysRead_;
        for (const auto& [after, keys] : typeAheads_) {
            if (after == keysRead_) {
                TypeAhead(keys);
            }
        }
    }
    return key;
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
