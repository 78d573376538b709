#pragma once
// Histories of input lines: lists of earlier entries, shared by every input line that names the
// same history number, kept by the application for the whole run. The history button beside
// an input line (or Down in the line) drops the list down; choosing an entry puts it into the
// line. An input line's text is recorded when its dialog ends with anything but Cancel.
#include "tv/View.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tv {

class InputLine;

class HistoryStore {
public:
    explicit HistoryStore(std::size_t limit = 20) : limit_(limit) {}
    // Adds text as the newest entry (an equal older entry moves to the front); ignores "".
    void Add(std::uint8_t id, const std::string& text);
    // Oldest first.
    const std::vector<std::string>& Entries(std::uint8_t id) const;

private:
    std::size_t limit_;
    std::map<std::uint8_t, std::vector<std::string>> lists_;
};

// The drop-down button at the right of an input line.
class History : public View {
public:
    History(const Rect& bounds, InputLine* link, std::uint8_t historyId);
    void Draw() override;
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;
    // Drops the list down and puts the chosen entry into the input line.
    void Open();

private:
    void Record();

    InputLine* link_;
    std::uint8_t id_;
};

} // namespace tv
