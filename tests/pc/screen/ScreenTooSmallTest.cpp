#include "pc/screen/ScreenTooSmall.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(ScreenTooSmall, TheMessageWrapsToTheWidth) {
    struct Case {
        int width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {80, {"Okno terminalu je mensi nez 80 x 24 znaku; zvetsete jej."}},
        {56, {"Okno terminalu je mensi nez 80 x 24 znaku; zvetsete jej."}},
        {55, {"Okno terminalu je mensi nez 80 x 24 znaku; zvetsete", "jej."}},
        {20, {"Okno terminalu je", "mensi nez 80 x 24", "znaku; zvetsete jej."}},
        // Words longer than the width are broken where it ends.
        {6,
         {"Okno", "termin", "alu je", "mensi", "nez 80", "x 24", "znaku;", "zvetse", "te", "jej."}},
        {0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::WrapText(pc::kScreenTooSmallText, c.width), c.lines) << c.width;
    }
}

TEST(ScreenTooSmall, DrawsTheLinesCentredOnABlankScreen) {
    struct Case {
        int width;
        int height;
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {20,
         5,
         {std::string(20, ' '), " Okno terminalu je  ", " mensi nez 80 x 24  ",
          "znaku; zvetsete jej.", std::string(20, ' ')}},
        // More lines than rows: from the top, as much as fits.
        {6, 2, {" Okno ", "termin"}},
        {1, 1, {"O"}},
    };
    for (const Case& c : cases) {
        pc::CellBuffer buffer(c.width, c.height);
        buffer.Fill(pc::Cell{U'#', 0x4F}); // what the program drew before
        pc::DrawScreenTooSmall(buffer);
        std::vector<std::string> rows;
        for (int y = 0; y < c.height; ++y) {
            std::string row;
            for (int x = 0; x < c.width; ++x) {
                EXPECT_EQ(buffer.Get(x, y).attr, 0x07);
                row += static_cast<char>(buffer.Get(x, y).glyph);
            }
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows) << c.width << "x" << c.height;
    }
}

} // namespace
