#pragma once
// The topics the user has seen in the help window, oldest first, kept for the whole run by
// the program (one object, handed to every help window it opens).
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace tv {

class HelpHistory {
public:
    static constexpr std::size_t kCapacity = 50;

    // A history starts with one topic (the program's index topic).
    explicit HelpHistory(std::uint16_t firstTopic = 1) : topics_{firstTopic} {}

    // Adds topic unless it equals the newest entry; a full history drops its oldest first.
    void Add(std::uint16_t topic);
    std::optional<std::uint16_t> Newest() const;
    // Going back: with more than one entry, drops the newest and returns the one before it;
    // with one entry or none, changes nothing and returns nothing.
    std::optional<std::uint16_t> Back();

    const std::deque<std::uint16_t>& Topics() const { return topics_; }

private:
    std::deque<std::uint16_t> topics_;
};

} // namespace tv
