#pragma once
// The notice rows of the windowed program: the two rows above the status line that say, for
// the whole run, what the board and port layers told (which board is driven, why a port could
// not be used). They keep the newest notes whole, each from the start of a row, at the width of
// the terminal; when the notes do not all fit, the last row ends with "[F4 cele hlaseni]" and
// F4 (or a click on the rows) shows them all in a box.
#include "pc/language/Translate.h"
#include "tv/View.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class TNoticeRows : public tv::View {
public:
    static constexpr int kRows = 2;
    // The "more" mark, in the catalogue; shown through pc::Tr.
    static constexpr const char* kMoreText = pc::TrMark("[F4 cele hlaseni]");

    explicit TNoticeRows(const tv::Rect& bounds) : tv::View(bounds) {}

    void Add(std::string line);
    const std::vector<std::string>& Lines() const { return lines_; }
    // True when the rows cannot show every note whole.
    bool Cut() const;
    // The rows that notes show at a width: the newest notes that fit whole, every one starting
    // a row, and the "more" mark at the end when some are left out; a newest note longer than
    // all rows is shown from its start, cut before the mark.
    static std::vector<std::u32string> Shown(const std::vector<std::string>& lines, int width,
                                             int rows);

    void Draw() override;
    // The status line's colours (the application's entry 2), which read on every screen mode.
    std::span<const std::uint8_t> GetPalette() const override { return kPalette; }

private:
    static constexpr std::array<std::uint8_t, 1> kPalette = {2};
    std::vector<std::string> lines_;
};

} // namespace app
