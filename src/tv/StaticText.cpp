#include "tv/StaticText.h"

#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 1> kStaticTextPalette = {6};
constexpr char32_t kCentre = 3;
constexpr char32_t kBreak = 13;

} // namespace

StaticText::StaticText(const Rect& bounds, std::string text)
    : View(bounds), text_(std::move(text)) {}

std::span<const std::uint8_t> StaticText::GetPalette() const {
    return kStaticTextPalette;
}

void StaticText::SetText(std::string text) {
    text_ = std::move(text);
    DrawView();
}

std::vector<StaticText::Line> StaticText::Layout(std::string_view text, int width) {
    std::vector<Line> lines;
    const std::u32string all = DecodeUtf8(text);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = start;
        while (end < all.size() && all[end] != kBreak && all[end] != U'\n') {
            ++end;
        }
        std::u32string paragraph = all.substr(start, end - start);
        bool centred = false;
        if (!paragraph.empty() && paragraph.front() == kCentre) {
            centred = true;
            paragraph.erase(0, 1);
        }
        // Greedy word wrap: break at the last blank that fits; in a word longer than the line
        // (a file's path) after its last slash that fits, so that names stay whole; else hard
        // at the width.
        std::size_t pos = 0;
        do {
            std::size_t take = paragraph.size() - pos;
            if (width > 0 && take > static_cast<std::size_t>(width)) {
                take = static_cast<std::size_t>(width);
                const std::size_t blank = paragraph.rfind(U' ', pos + take);
                const std::size_t slash = paragraph.rfind(U'/', pos + take - 1);
                if (blank != std::u32string::npos && blank > pos) {
                    take = blank - pos;
                } else if (slash != std::u32string::npos && slash > pos) {
                    take = slash + 1 - pos;
                }
            }
            std::u32string piece = paragraph.substr(pos, take);
            while (!piece.empty() && piece.back() == U' ' && pos + take < paragraph.size()) {
                piece.pop_back();
            }
            lines.push_back(Line{piece, centred});
            pos += take;
            if (pos < paragraph.size()) {
                while (pos < paragraph.size() && paragraph[pos] == U' ') {
                    ++pos; // the blanks at a wrap fall away
                }
            }
        } while (pos < paragraph.size());
        start = end + 1;
    }
    return lines;
}

void StaticText::Draw() {
    const std::uint8_t attr = GetColor(colourIndex_);
    const int width = Size().x;
    FillRect(Extent(), U' ', attr);
    const std::vector<Line> lines = Layout(text_, width);
    for (std::size_t i = 0; i < lines.size() && static_cast<int>(i) < Size().y; ++i) {
        const Line& line = lines[i];
        const int length = static_cast<int>(line.text.size());
        const int x = line.centred ? std::max(0, (width - length) / 2) : 0;
        for (int k = 0; k < length && x + k < width; ++k) {
            WriteChar(x + k, static_cast<int>(i), line.text[static_cast<std::size_t>(k)], attr);
        }
    }
}

} // namespace tv
