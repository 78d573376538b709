#include "app/NoticeRows.h"

#include "tv/StaticText.h"
#include "tv/Text.h"

namespace app {
namespace {

// The rows of notes first..end at the width, each note from the start of a row; the newest
// note carries `mark` after it when the mark is not empty.
std::vector<std::u32string> Laid(const std::vector<std::string>& lines, std::size_t first,
                                 int width, std::string_view mark) {
    std::string text;
    for (std::size_t i = first; i < lines.size(); ++i) {
        text += (text.empty() ? "" : "\r") + lines[i];
    }
    if (!mark.empty()) {
        text += " " + std::string(mark);
    }
    std::vector<std::u32string> rows;
    for (tv::StaticText::Line& line : tv::StaticText::Layout(text, width)) {
        rows.push_back(std::move(line.text));
    }
    return rows;
}

} // namespace

void TNoticeRows::Add(std::string line) {
    lines_.push_back(std::move(line));
    DrawView();
}

bool TNoticeRows::Cut() const {
    return Laid(lines_, 0, Size().x, {}).size() > static_cast<std::size_t>(Size().y);
}

std::vector<std::u32string> TNoticeRows::Shown(const std::vector<std::string>& lines, int width,
                                               int rows) {
    const std::size_t wanted = static_cast<std::size_t>(rows);
    if (lines.empty() || width <= 0 || rows <= 0) {
        return {};
    }
    std::vector<std::u32string> all = Laid(lines, 0, width, {});
    if (all.size() <= wanted) {
        return all;
    }
    // The newest notes that fit whole with the mark after them, as many as there are room for.
    for (std::size_t first = 1; first < lines.size(); ++first) {
        std::vector<std::u32string> shown = Laid(lines, first, width, pc::Tr(kMoreText));
        if (shown.size() <= wanted) {
            return shown;
        }
    }
    // The newest note alone is longer than the rows: its start, then the mark.
    std::vector<std::u32string> shown = Laid(lines, lines.size() - 1, width, {});
    shown.resize(wanted);
    std::u32string& last = shown.back();
    const std::u32string mark = U"... " + tv::DecodeUtf8(pc::Tr(kMoreText));
    const std::size_t room = static_cast<std::size_t>(width) > mark.size()
                                 ? static_cast<std::size_t>(width) - mark.size()
                                 : 0;
    if (last.size() > room) {
        last.resize(room);
    }
    while (!last.empty() && last.back() == U' ') {
        last.pop_back();
    }
    last += mark;
    return shown;
}

void TNoticeRows::Draw() {
    const std::uint8_t attr = GetColor(1);
    FillRect(Extent(), U' ', attr);
    const std::vector<std::u32string> rows = Shown(lines_, Size().x, Size().y);
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::u32string& row = rows[y];
        for (std::size_t x = 0; x < row.size() && static_cast<int>(x) < Size().x; ++x) {
            WriteChar(static_cast<int>(x), static_cast<int>(y), row[x], attr);
        }
    }
}

} // namespace app
