// cipmenu in English: the menu, the start-up, the notice and the items' prompts and messages,
// each in the place and the width of the Czech layout, which does not move for it.
#include "MenuFakes.h"
#include "menuprog/MenuProgram.h"
#include "menuprog/Notice.h"
#include "pc/clock/VirtualClock.h"
#include "pc/crt/MemoryCrt.h"
#include "pc/language/Language.h"
#include "sim/SimBoard.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using menuprog_test::ReadFile;
using menuprog_test::WorkingDirectory;
using menuprog_test::WriteFile;

constexpr int kMenuLines = 23;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The menus of a transcript, each as its 23 lines from the bell on.
std::vector<std::vector<std::string>> Menus(const std::string& transcript) {
    std::vector<std::vector<std::string>> menus;
    for (std::size_t at = transcript.find('\a'); at != std::string::npos;
         at = transcript.find('\a', at + 1)) {
        std::vector<std::string> lines = Lines(transcript.substr(at + 1));
        if (lines.size() >= kMenuLines) {
            lines.resize(kMenuLines);
            menus.push_back(lines);
        }
    }
    return menus;
}

std::string RightTrimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// One run of the whole program on the simulated board, in the given language, with the notice
// read before.
struct ProgramRun {
    explicit ProgramRun(pc::Language language) : speaking(language) {
        WriteFile("read_me.txt", "already read\n");
    }
    int Run(const std::string& keys, const std::vector<std::string>& args = {}) {
        crt.PushKeys("s" + keys); // the switch-on prompt's key first
        return program.Run(args);
    }

    pc::ScopedLanguage speaking;
    WorkingDirectory directory;
    pc::VirtualClock clock;
    sim::SimBoard board{clock, sim::SimOptions{}};
    pc::MemoryCrt crt;
    menuprog::MenuProgram program{
        crt, board, clock, {}, [](std::uint16_t) { return std::string("SIMULATED programmer"); }};
};

TEST(MenuEnglishTest, TheMenuIsEnglishInTheCzechLayout) {
    const auto menusIn = [](pc::Language language) {
        ProgramRun run(language);
        EXPECT_EQ(run.Run("dx", {"prog.bin"}), 0);
        return Menus(run.crt.Transcript());
    };
    const auto czech = menusIn(pc::Language::Czech);
    const auto english = menusIn(pc::Language::English);
    ASSERT_EQ(czech.size(), 2u) << "debug mode off, then on";
    ASSERT_EQ(english.size(), 2u);
    const std::string blank(79, ' ');
    const std::string rule(79, '-');
    const auto padded = [](std::string text, std::size_t width, std::size_t indent = 0) {
        text.insert(0, indent, ' ');
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    const std::vector<std::string> expected = {
        padded("ATMEL 89C2051/2k FLASH EPROM programmer - Version 2.7 - 20.1.1996", 74),
        blank,
        rule,
        blank,
        padded(" 1)   Program the chip (no erase)", 79),
        "   2) File to program: prog.bin" + std::string(26, ' '),
        blank,
        padded(" 3)   Read the chip and save it to disk", 79),
        "   4) File to save to: ????????.bin" + std::string(35, ' '),
        blank,
        padded("   5) Reset the current port - the programmer can be switched on", 79),
        padded("   6) Read signature byte", 79),
        padded(" 7)   Erase the chip", 79),
        padded(" 8)   Program lock bits", 79),
        blank,
        " 0)   Select parallel port - 278H" + std::string(21, ' '),
        blank,
        rule,
        padded("9-test everything - program in full step mode (beware of + 12V)", 79),
        blank,
        padded("D) switch debug mode on", 66),
        padded("X, ESC) Exit", 79),
        padded("Press a key", 79, 33),
    };
    EXPECT_EQ(english[0], expected);
    EXPECT_EQ(english[1][20], padded("D) switch debug mode off", 66));
    for (std::size_t menu = 0; menu < 2; ++menu) {
        for (std::size_t line = 0; line < kMenuLines; ++line) {
            SCOPED_TRACE(english[menu][line]);
            // The lines whose width the Czech menu fixes keep it; the three with a name in
            // them (the files, the port) are no longer, so a long name wraps no sooner.
            if (line == 5 || line == 8 || line == 15) {
                EXPECT_LE(english[menu][line].size(), czech[menu][line].size());
            } else {
                EXPECT_EQ(english[menu][line].size(), czech[menu][line].size());
            }
            if (english[menu][line].find_first_of("abcdefghijklmnopqrstuvwxyz") !=
                std::string::npos) {
                EXPECT_NE(english[menu][line], czech[menu][line]) << "left in Czech";
            }
        }
    }
}

TEST(MenuEnglishTest, StartUpAndEndSpeakEnglish) {
    ProgramRun run(pc::Language::English);
    std::string prompt;
    run.crt.OnKeyWait([&](pc::MemoryCrt& screen) {
        if (prompt.empty()) {
            prompt = screen.ScreenText();
        }
    });
    EXPECT_EQ(run.Run("x"), 0);
    const std::vector<std::string> lines = Lines(run.crt.Transcript());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[2], std::string(18, ' ') + "Read the instructions in the file read_me.txt" +
                            std::string(8, ' '));
    EXPECT_EQ(lines[3].size(), 71u);
    EXPECT_EQ(RightTrimmed(lines[3]),
              std::string(18, ' ') + "cipmenu - part of the cipovar project, MIT licence");
    EXPECT_NE(prompt.find(std::string(24, ' ') + "Switch the programmer on"), std::string::npos);
    const std::string& text = run.crt.Transcript();
    EXPECT_NE(text.find(std::string(14, ' ') + "18 ticks elapsed   i.e. "), std::string::npos);
    EXPECT_NE(text.find(" loop passes \r\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(14, ' ') + "timer constant is "), std::string::npos);
    EXPECT_NE(text.find(" loops/usec\r\n"), std::string::npos);
    EXPECT_NE(run.crt.ScreenText().find(
                  "cipmenu - part of the cipovar project, distributed under the MIT licence"),
              std::string::npos);
}

// The notice a new read_me.txt gets in English has the rows and widths of the Czech one, and
// every text stands within the screen's 80 columns.
TEST(MenuEnglishTest, TheNoticeFileIsEnglishInTheCzechRows) {
    std::vector<std::string> czech;
    {
        const pc::ScopedLanguage speaking(pc::Language::Czech);
        czech = menuprog::NoticeFileLines();
    }
    ProgramRun run(pc::Language::English);
    const std::vector<std::string> english = menuprog::NoticeFileLines();
    ASSERT_EQ(english.size(), czech.size());
    for (std::size_t row = 0; row < english.size(); ++row) {
        SCOPED_TRACE(english[row]);
        EXPECT_LE(RightTrimmed(english[row]).size(), menuprog::kNoticeScreenWidth);
        if (row < 20) {
            EXPECT_EQ(english[row].size(), czech[row].size()) << "row " << row + 1;
        }
        EXPECT_EQ(english[row].empty(), czech[row].empty());
        if (RightTrimmed(czech[row]).find_first_not_of(' ') != std::string::npos) {
            EXPECT_NE(english[row], czech[row]) << "left in Czech";
        }
    }
    std::filesystem::remove("read_me.txt");
    run.crt.PushKeys("12"); // the two pages
    EXPECT_EQ(run.Run("x"), 0);
    const std::string file = ReadFile("read_me.txt");
    EXPECT_EQ(file.rfind("Please note :", 0), 0u);
    EXPECT_NE(run.crt.Transcript().find("About the program :"), std::string::npos);
}

// On 24 rows the note stands right of the menu's last line, which is shorter in English.
TEST(MenuEnglishTest, OnTwentyFourRowsTheNoteHasTheRoomRightOfTheEnglishLastLine) {
    const pc::ScopedLanguage speaking(pc::Language::English);
    const WorkingDirectory directory;
    WriteFile("read_me.txt", "already read\n");
    pc::VirtualClock clock;
    sim::SimBoard board{clock, sim::SimOptions{}};
    pc::MemoryCrt screen;
    // 34 characters: the room there in English, 4 more than in Czech.
    const std::string note = "Error: LPT2 (0x278): port is busy.";
    menuprog::MenuProgram program{screen, board, clock, {}, [&](std::uint16_t) { return note; }};
    screen.ResizeTerminal(80, 24);
    std::string lastRow;
    screen.OnKeyWait([&](pc::MemoryCrt& s) { lastRow = s.Display().ShownRow(23); });
    screen.PushKeys("sx");
    EXPECT_EQ(program.Run({}), 0);
    EXPECT_EQ(lastRow, std::string(33, ' ') + "Press a key " + note + " ");
}

struct ItemCase {
    const char* name;
    std::vector<std::string> args;
    std::string keys; // after the switch-on prompt's
    // What the item writes, in this order.
    std::vector<std::string> texts;
};

class MenuItemsInEnglish : public testing::TestWithParam<ItemCase> {};

TEST_P(MenuItemsInEnglish, PromptAndReportInEnglishWithinTheScreen) {
    const ItemCase& item = GetParam();
    ProgramRun run(pc::Language::English);
    WriteFile("image.bin", std::string(16, '\x5A'));
    EXPECT_EQ(run.Run(item.keys, item.args), 0);
    // What the item wrote on the screen above the bottom row, and in the lower half below the
    // board's transfers.
    const std::string full = run.crt.WindowTranscript(1, pc::kCrtRows - 1);
    const std::string lower = run.crt.WindowTranscript(13, pc::kCrtRows - 1);
    for (const std::string& expected : item.texts) {
        EXPECT_TRUE(full.find(expected) != std::string::npos ||
                    lower.find(expected) != std::string::npos)
            << "\"" << expected << "\" not in\n"
            << full << "\nnor in\n"
            << lower.substr(0, 2000);
    }
    for (const std::string& text : {full, lower}) {
        for (std::string line : Lines(text)) {
            // A chip that stays busy fills its line with the note, in either language.
            for (std::size_t at; (at = line.find("BUSY!waiting..")) != std::string::npos;) {
                line.erase(at, 14);
            }
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, MenuItemsInEnglish,
    testing::Values(
        ItemCase{"signature",
                 {},
                 "6 x",
                 {"Reading the signature byte\r\n", "State: 0001", "1110\r\n", "Power down\r\n",
                  "Signature byte read=001e hex,  00011110 bin\r\n",
                  "Press a key to return to the menu\r\n"}},
        ItemCase{"read_without_a_file_name",
                 {},
                 "3dump.bin\rx",
                 {"no valid file name given!!\a\r\n",
                  "Enter the name of the file on disk that the chip's\r\ncontents are saved to:",
                  "reading the chip\r\n", "ADR:07ff : 11111111\r\n",
                  "Read finished, power down\r\n", "Writing to disk\r\n", "Written to disk\r\n",
                  "It should be on disk now....\r\n"}},
        ItemCase{"write_with_verify",
                 {"image.bin"},
                 "1x",
                 {"Reading the binary file from disk\r\n", "Loaded from disk\r\n",
                  "reset, write mode set\r\n", "Writing 2k of data into the chip\r\n",
                  "ADR:0000=01011010 verify:01011010\r\n", "Write finished, power down\r\n"}},
        ItemCase{"write_a_missing_file",
                 {"missing.bin"},
                 "1 x",
                 {"Reading the binary file from disk\r\n",
                  "cannot open or read file missing.bin, nothing was programmed!!\a\r\n",
                  "Press a key to return to the menu\r\n"}},
        ItemCase{"erase",
                 {},
                 "7 x",
                 {"chip erase\r\n", "Erase finished, power down\r\n",
                  "\r\nPress a key to continue \r\n"}},
        ItemCase{"lock_bit_1",
                 {},
                 "81 x",
                 {"1-  LB1=P   LB2=U     Further programming disabled\r\n",
                  "2-  LB1=P   LB2=P     Programming and verify disabled\r\n",
                  "Make your choice\r\n", "LB1=1   LB2=1\r\n",
                  "Press a key to confirm and go on\r\n\r\n", "power down\r\n"}},
        ItemCase{"stepped_write_without_a_file_name",
                 {},
                 "d9 x",
                 {"no valid file name given!!\a\r\n", "Hit a key\r\n"}},
        ItemCase{"burn_file_name",
                 {},
                 "2image.bin\rx",
                 {"Enter the name of the file to program into the chip\r\n:"}}),
    [](const testing::TestParamInfo<ItemCase>& param) { return std::string(param.param.name); });

// What the end reports on standard error, and the screen of an item that meets a port that has
// given out.
class EndsInEnglish : public testing::Test {
protected:
    EndsInEnglish() { WriteFile("read_me.txt", "already read\n"); }

    const pc::ScopedLanguage speaking{pc::Language::English};
    const WorkingDirectory directory;
    pc::VirtualClock clock;
    menuprog_test::RecordingPorts ports{clock};
    pc::MemoryCrt crt;
};

TEST_F(EndsInEnglish, ARunTimeErrorAndASignal) {
    std::filesystem::remove("read_me.txt");
    std::filesystem::create_symlink("missing-folder/read_me.txt", "read_me.txt");
    menuprog::MenuProgram failing{crt, ports, clock};
    EXPECT_EQ(failing.Run({}), 2);
    EXPECT_EQ(failing.FailureReport(), "Runtime error 2 (creating file read_me.txt)");

    std::filesystem::remove("read_me.txt");
    WriteFile("read_me.txt", "already read\n");
    menuprog::MenuProgram signalled{crt, ports, clock, [] { return SIGINT; }};
    EXPECT_EQ(signalled.Run({}), 128 + SIGINT);
    EXPECT_EQ(signalled.FailureReport(), "cipmenu: ended by signal 2, the chip is powered down.");
}

TEST_F(EndsInEnglish, AnItemThatMeetsAFailedPortSaysSoAndGoesBackToTheMenu) {
    ports.failure = "LPT2 (0x278), /dev/parport1: input/output error";
    menuprog::MenuProgram program{crt, ports, clock};
    std::vector<std::string> screens;
    crt.OnKeyWait([&](pc::MemoryCrt& screen) { screens.push_back(screen.ScreenText()); });
    crt.PushKeys("s6 x");
    EXPECT_EQ(program.Run({}), 0);
    ASSERT_EQ(screens.size(), 4u) << "the switch-on prompt, the menu, the failure, the menu";
    EXPECT_EQ(screens[2].substr(0, screens[2].find("\n\n\n\n")),
              "The programmer's port cannot be used, the operation was not done:\n\n" +
                  ports.failure +
                  "\n\nThe whole advice is printed when the program ends.\n"
                  "Press a key to return to the menu");
}

} // namespace
