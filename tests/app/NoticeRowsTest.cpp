// The notice rows' layout: the newest notes whole, each from the start of a row, and the mark
// that names F4 where some are left out.
#include "app/NoticeRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Rows(const std::vector<std::string>& lines, int width) {
    std::vector<std::string> rows;
    for (const std::u32string& row : app::TNoticeRows::Shown(lines, width, 2)) {
        rows.emplace_back(row.begin(), row.end()); // ASCII texts
    }
    return rows;
}

TEST(NoticeRows, ShowTheNewestNotesWholeAndMarkWhatIsLeftOut) {
    const std::string a = "aaa aaa";
    const std::string b = "bbbb bbbb";
    const std::string c = "cc cc cc";
    const std::string longer = "one two three four five six seven eight nine ten eleven";
    const struct {
        const char* name;
        std::vector<std::string> lines;
        int width;
        std::vector<std::string> rows;
    } cases[] = {
        {"nothing", {}, 20, {}},
        {"all fit, one a row", {a, b}, 20, {a, b}},
        {"a note wraps at a blank", {b + " " + b}, 12, {b, b}},
        {"the oldest left out", {a, b, c}, 30, {b, c + " [F4 cele hlaseni]"}},
        {"the newest alone, marked",
         {a, longer},
         40,
         {"one two three four five six seven eight", "nine ten eleven [F4 cele hlaseni]"}},
        {"the newest longer than the rows, cut",
         {longer},
         25,
         {"one two three four five", "six... [F4 cele hlaseni]"}},
        {"wider, everything fits again", {a, longer}, 80, {a, longer}},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(Rows(t.lines, t.width), t.rows) << t.name;
    }
}

} // namespace
