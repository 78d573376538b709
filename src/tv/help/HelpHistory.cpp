/*
 * Keeps topics in a deque whose back is the newest: Back pops that entry so its predecessor
 * becomes newest, and Add trims the front to stay within capacity.
 */
#include "tv/help/HelpHistory.h"

namespace tv {

void HelpHistory::Add(std::uint16_t topic) {
    if (!topics_.empty() && topics_.back() == topic) {
        return;
    }
    if (topics_.size() == kCapacity) {
        topics_.pop_front();
    }
    topics_.push_back(topic);
}

std::optional<std::uint16_t> HelpHistory::Newest() const {
    if (topics_.empty()) {
        return std::nullopt;
    }
    return topics_.back();
}

std::optional<std::uint16_t> HelpHistory::Back() {
    if (topics_.size() < 2) {
        return std::nullopt;
    }
    topics_.pop_back();
    return topics_.back();
}

} // namespace tv
