// The windowed cipovar in a real terminal (tmux) on the simulated board, started the way a
// desktop starts it: an English desktop (LANG=en_US.UTF-8, no LANGUAGE) gets the start-up, the
// menu bar, the menus, the status line and the quit confirmation in English; LANGUAGE=cs beside
// the same LANG gets them in Czech, as they always were.
#include "e2e/terminal/ProgramInTmux.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Speaking {
    const char* name;
    const char* environment; // put before the program, after the test's own environment is cleared
    const char* about;       // the About box of the start-up
    const char* switchOn;
    const char* insertChip;
    const char* menuBar;
    // Items of the Data menu the start-up opens, each with the key text at its right.
    std::vector<std::pair<const char*, const char*>> dataMenu;
    const char* dataHint;    // the status line with its first item highlighted
    const char* fileMenuKey; // Alt with the hot letter of the bar's first entry
    const char* fileMenuItem;
    const char* quitBox;
    const char* foreign; // a bar entry of the other language, never on screen
};

const Speaking kEnglish{"English",
                        "LANG=en_US.UTF-8",
                        "AT89CX051 programmer",
                        "Connect the programmer and",
                        "Insert the chip and press Enter.",
                        "  File  Data  Options  Help",
                        {{"View", "Alt-V"},
                         {"Initialise", "Alt-Q"},
                         {"Board test", "Alt-T"},
                         {"Read chip", "Alt-C"},
                         {"Program", "Alt-P"},
                         {"Verify", "Alt-E"},
                         {"Lock bits", "\u25BA"},
                         {"Read signature", "Alt-I"},
                         {"Erase chip", "F8"}},
                        " F1 Help \u2502 View the working memory",
                        "M-f",
                        "Save as",
                        "Remove the chip from the",
                        "Konfigurace"};

const Speaking kCzech{"Czech",
                      "LANGUAGE=cs LANG=en_US.UTF-8",
                      "Programator AT89CX051",
                      "Pripojte a zapnete",
                      "Nyni vlozte procesor",
                      "  Soubor  Data  Konfigurace  Napoveda",
                      {{"Zobrazit", "Alt-V"},
                       {"Inicializace", "Alt-Q"},
                       {"Test pripojeni", "Alt-T"},
                       {"Cteni z ATMELu", "Alt-C"},
                       {"Programovani", "Alt-P"},
                       {"Overeni obsahu", "Alt-E"},
                       {"Ochranne bity", "\u25BA"},
                       {"Cteni signatury", "Alt-I"},
                       {"Mazani cipu", "F8"}},
                      " F1 Napoveda \u2502 Zobrazeni obsahu pracovni pameti",
                      "M-s",
                      "Ulozit jako",
                      "Vyjmete procesor z",
                      "Options"};

void PrintTo(const Speaking& speaking, std::ostream* out) {
    *out << speaking.name;
}

// The screen columns of a captured row's first `bytes` bytes (UTF-8).
std::size_t CellsBefore(const std::string& row, std::size_t bytes) {
    return static_cast<std::size_t>(std::count_if(row.begin(),
                                                  row.begin() + static_cast<long>(bytes),
                                                  [](char c) { return (c & 0xC0) != 0x80; }));
}

class WindowedLanguageTest : public test_support::ProgramInTmux,
                             public testing::WithParamInterface<Speaking> {
protected:
    // cipovar on the simulated board with none of the test's own language variables (its main
    // sets LANGUAGE=cs for every program a test starts), then the language of the case.
    void Start(const Speaking& speaking) {
        const std::string d = dir_.Path().string();
        std::ofstream(dir_.Path() / "run.sh")
            << "cd " << d << " && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES "
            << speaking.environment << " CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=" << d
            << "/chip.sim " CIPOVAR_BINARY " 2>" << d << "/stderr.txt\n";
        StartProgram("sh " + d + "/run.sh", speaking.about, 80, 25);
    }
    bool WaitFor(const std::string& text) { return tmux_->WaitFor(text); }
    const std::string& Screen() const { return tmux_->LastScreen(); }
};

TEST_P(WindowedLanguageTest, TheStartUpMenusStatusLineAndQuitSpeakTheDesktopsLanguage) {
    const Speaking& speaking = GetParam();
    Start(speaking);
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor(speaking.switchOn)) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor(speaking.insertChip)) << Screen();
    tmux_->SendKeys({"Enter"});
    // The start-up ends with the Data menu open, its first item highlighted.
    ASSERT_TRUE(WaitFor(speaking.dataMenu.back().first)) << Screen();
    ASSERT_TRUE(WaitFor(speaking.dataHint)) << Screen();
    const std::vector<std::string> rows = test_support::Rows(Screen());
    ASSERT_EQ(rows.size(), 25u) << Screen();
    EXPECT_EQ(rows[0].find(speaking.menuBar), 0u) << rows[0];
    // One box under the bar's second entry: every item from the same column, its key text
    // ending at the same column.
    std::set<std::size_t> lefts;
    std::set<std::size_t> rights;
    for (const auto& [name, key] : speaking.dataMenu) {
        const std::string item = std::string("\u2502  ") + name + " ";
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const std::string& r) {
            return r.find(item) != std::string::npos;
        });
        ASSERT_NE(row, rows.end()) << name << "\n" << Screen();
        const std::size_t at = row->find(item);
        const std::size_t keyAt = row->find(std::string(key) + "  \u2502", at);
        ASSERT_NE(keyAt, std::string::npos) << name << "\n" << Screen();
        lefts.insert(CellsBefore(*row, at));
        rights.insert(CellsBefore(*row, keyAt + std::string(key).size()));
    }
    EXPECT_EQ(lefts.size(), 1u) << Screen();
    EXPECT_EQ(rights.size(), 1u) << Screen();
    EXPECT_EQ(rows[24].find(speaking.dataHint), 0u) << rows[24];
    EXPECT_EQ(Screen().find(speaking.foreign), std::string::npos) << Screen();

    tmux_->SendKeys({"Escape", speaking.fileMenuKey});
    ASSERT_TRUE(WaitFor(speaking.fileMenuItem)) << Screen();
    tmux_->SendKeys({"Escape", "M-x"});
    ASSERT_TRUE(WaitFor(speaking.quitBox)) << Screen();
    tmux_->SendKeys({"Enter"});
    ExpectRestored("program-exit=0", speaking.menuBar);
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowedLanguageTest, testing::Values(kEnglish, kCzech),
                         [](const auto& desktop) { return std::string(desktop.param.name); });

} // namespace
