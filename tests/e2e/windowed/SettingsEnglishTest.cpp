// The settings dialog of the real cipovar on an English desktop (LANG=en_US.UTF-8, no
// LANGUAGE), in tmux at 80 by 25: its English labels leave the gaps for the chip count, the
// erase count and the signature at the very columns of the Czech dialog in the README's
// picture, whose screen is kept as text beside it.
#include "e2e/terminal/ProgramInTmux.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A row of the screen and a column on it; -1, -1 for none.
struct Place {
    int row = -1;
    int column = -1;
    bool operator==(const Place&) const = default;
};

int CellsBefore(const std::string& row, std::size_t bytes) {
    return static_cast<int>(std::count_if(row.begin(), row.begin() + static_cast<long>(bytes),
                                          [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first row holding `text` with `word` after it, and the column where that word stands.
Place Find(const std::vector<std::string>& rows, const std::string& text, const std::string& word) {
    for (std::size_t y = 0; y < rows.size(); ++y) {
        const std::size_t at = rows[y].find(text);
        if (at == std::string::npos) {
            continue;
        }
        const std::size_t wordAt = rows[y].find(word, at + text.size());
        if (wordAt != std::string::npos) {
            return {static_cast<int>(y), CellsBefore(rows[y], wordAt)};
        }
    }
    return {};
}

class SettingsEnglishTest : public test_support::ProgramInTmux {};

TEST_F(SettingsEnglishTest, TheLabelsLeaveTheirGapsWhereTheCzechOnesDo) {
    const std::string d = dir_.Path().string();
    std::ofstream(dir_.Path() / "run.sh")
        << "cd " << d << " && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8"
        << " CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=" << d << "/chip.sim " CIPOVAR_BINARY " 2>" << d
        << "/stderr.txt\n";
    StartProgram("sh " + d + "/run.sh", "AT89CX051 programmer", 80, 25);
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(tmux_->WaitFor("Connect the programmer")) << tmux_->LastScreen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(tmux_->WaitFor("Insert the chip")) << tmux_->LastScreen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(tmux_->WaitFor("Erase chip")) << "the Data menu\n" << tmux_->LastScreen();
    // Esc and F9 apart: right after Esc the terminal would read them as Alt+F9.
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(tmux_->WaitGone("Erase chip")) << tmux_->LastScreen();
    tmux_->SendKeys({"F9"});
    ASSERT_TRUE(tmux_->WaitFor("Programmer settings")) << tmux_->LastScreen();
    const std::vector<std::string> english = test_support::Rows(tmux_->LastScreen());

    std::ifstream picture(PROJECT_SOURCE_DIR "/docs/images/cipovar-settings.txt");
    std::vector<std::string> czech;
    for (std::string line; std::getline(picture, line);) {
        if (!line.starts_with("#")) {
            czech.push_back(line);
        }
    }
    ASSERT_EQ(czech.size(), 25u);

    struct Gap {
        const char* czechLabel;
        const char* englishLabel;
        const char* value;      // the input line's text with the default settings
        const char* czechAfter; // the label's text right of the gap
        const char* englishAfter;
    };
    const Gap gaps[] = {{"Programovat ", "Program ", "1", "cipu", "chips"},
                        {"Opakovat ", "Repeat ", "10", "krat", "times"},
                        {"Signatura: ", "Signature: ", "1E21", "H", "H"}};
    for (const Gap& gap : gaps) {
        SCOPED_TRACE(gap.englishLabel);
        const Place value = Find(english, gap.englishLabel, gap.value);
        EXPECT_NE(value.row, -1) << tmux_->LastScreen();
        EXPECT_EQ(value, Find(czech, gap.czechLabel, gap.value)) << tmux_->LastScreen();
        EXPECT_EQ(Find(english, gap.englishLabel, gap.englishAfter),
                  Find(czech, gap.czechLabel, gap.czechAfter))
            << tmux_->LastScreen();
    }
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(tmux_->WaitGone("Programmer settings")) << tmux_->LastScreen();
    tmux_->SendKeys({"M-x"});
    ASSERT_TRUE(tmux_->WaitFor("Remove the chip")) << tmux_->LastScreen();
    tmux_->SendKeys({"Enter"});
    ExpectRestored("program-exit=0", "Programmer settings");
}

} // namespace
