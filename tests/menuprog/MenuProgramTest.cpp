// The menu program outside the chip operations: start-up with and without the notice file,
// the switch-on prompt, the menu, its keys, the port cycle, debug mode and the end.
#include "menuprog/MenuProgram.h"

#include "MenuFakes.h"
#include "menuprog/BoardNote.h"
#include "menuprog/Notice.h"
#include "pc/clock/VirtualClock.h"
#include "pc/crt/MemoryCrt.h"
#include "support/FileKinds.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace {

using menuprog_test::ReadFile;
using menuprog_test::RecordingPorts;
using menuprog_test::WorkingDirectory;
using menuprog_test::WriteFile;
using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

class MenuProgramTest : public testing::Test {
protected:
    MenuProgramTest() { WriteFile("read_me.txt", "already read\n"); }

    // Runs the program with the keys after the switch-on prompt's key.
    int Run(const std::string& menuKeys, std::vector<std::string> args = {}) {
        crt.PushKeys("s" + menuKeys);
        return program.Run(args);
    }
    // Each menu as the transcript shows it, from its bell to its last line.
    std::vector<std::string> Menus() {
        std::vector<std::string> menus;
        const std::string& text = crt.Transcript();
        for (std::size_t at = text.find('\a'); at != std::string::npos;
             at = text.find('\a', at + 1)) {
            const std::size_t last = text.find("Stiskni klavesu", at);
            menus.push_back(text.substr(at + 1, text.find("\r\n", last) + 2 - at - 1));
        }
        return menus;
    }

    WorkingDirectory directory;
    pc::VirtualClock clock;
    RecordingPorts ports{clock};
    pc::MemoryCrt crt;
    menuprog::MenuProgram program{crt, ports, clock};
};

TEST_F(MenuProgramTest, NoticeFilePresentShowsTheHintLinesAndLeavesTheFile) {
    std::vector<std::string> screens;
    crt.OnKeyWait([&](pc::MemoryCrt& screen) { screens.push_back(screen.ScreenText()); });
    EXPECT_EQ(Run("x"), 0);
    EXPECT_EQ(ReadFile("read_me.txt"), "already read\n");
    const std::string hint = std::string(18, ' ') + "Precti si instrukce v souboru read_me.txt";
    EXPECT_EQ(
        crt.Transcript().rfind("\r\n\r\n" + hint + std::string(71 - hint.size(), ' ') + "\r\n", 0),
        0u);
    ASSERT_EQ(screens.size(), 2u) << "the switch-on prompt and the menu wait for keys";
    EXPECT_NE(screens[0].find("Zapni programator ATMELu"), std::string::npos);
}

TEST_F(MenuProgramTest, NoticeFileMissingIsCreatedAndShownInTwoPages) {
    std::filesystem::remove("read_me.txt");
    std::vector<std::size_t> waits;
    crt.OnKeyWait([&](pc::MemoryCrt& screen) { waits.push_back(screen.Transcript().size()); });
    crt.PushKeys("12");
    EXPECT_EQ(Run("x"), 0);
    const std::string file = ReadFile("read_me.txt");
    EXPECT_EQ(Count(file, "\n"), 39u);
    EXPECT_EQ(file.substr(0, file.find('\n')), menuprog::NoticeFileLines()[0]);
    ASSERT_GE(waits.size(), 2u);
    const std::string page1 = crt.Transcript().substr(0, waits[0]);
    const std::string page2 = crt.Transcript().substr(waits[0], waits[1] - waits[0]);
    EXPECT_EQ(Count(page1, "\r\n"), 20u);
    EXPECT_EQ(Count(page2, "\r\n"), 19u);
    EXPECT_EQ(page1.rfind("Upozorneni :" + std::string(59, ' ') + "\r\n", 0), 0u);
    // Row 17 has 82 characters; the screen shows its first 80.
    const std::string row17 = menuprog::NoticeFileLines()[16];
    ASSERT_EQ(row17.size(), 82u);
    EXPECT_NE(page1.find(row17.substr(0, 80) + "\r\n"), std::string::npos);
    EXPECT_EQ(page1.find(row17), std::string::npos);
    EXPECT_NE(page2.find("licence MIT"), std::string::npos);
    // 50 ms after each of the 39 lines.
    EXPECT_GE(clock.MonotonicMicros(), 39u * 50'000u);
}

TEST_F(MenuProgramTest, NoticeRowsHaveTheirWidths) {
    const std::vector<std::string> lines = menuprog::NoticeFileLines();
    ASSERT_EQ(lines.size(), 39u);
    const std::size_t widths[20] = {71, 71, 77, 71, 71, 71, 71, 72, 71, 71,
                                    71, 73, 72, 76, 76, 76, 82, 80, 76, 72};
    for (std::size_t row = 0; row < 20; ++row) {
        EXPECT_EQ(lines[row].size(), widths[row]) << row + 1;
    }
    EXPECT_EQ(lines[2].rfind(std::string(12, ' ') + "1. na stare", 0), 0u);
    EXPECT_EQ(lines[3].rfind(std::string(15, ' ') + "74157", 0), 0u);
    EXPECT_EQ(lines[16].substr(12), "4. Behem vsech operaci se v horni casti zobrazuje spousta "
                                    "\"nesmyslu \" ");
}

TEST_F(MenuProgramTest, NoticeFileThatCannotBeCreatedEndsWithARuntimeError) {
    std::filesystem::remove("read_me.txt");
    std::filesystem::create_symlink("missing-folder/read_me.txt", "read_me.txt");
    EXPECT_EQ(Run("x"), 2);
    EXPECT_EQ(program.FailureReport(), "Chyba za behu 2 (vytvoreni souboru read_me.txt)");
    EXPECT_TRUE(ports.log.empty()) << "the board is not touched before the notice";
}

TEST_F(MenuProgramTest, NoticeFileThatIsNoRegularFileCountsAsOneThatCannotBeOpened) {
    test_support::EachKindNamed("read_me.txt", [&](const test_support::FileKind& kind) {
        SCOPED_TRACE(kind.kind);
        EXPECT_FALSE(menuprog::NoticeFileExists("read_me.txt"));
        menuprog::MenuProgram fresh(crt, ports, clock);
        EXPECT_EQ(fresh.Run({}), 5) << "no hang: it cannot be created either";
        EXPECT_EQ(fresh.FailureReport(), "Chyba za behu 5 (vytvoreni souboru read_me.txt)");
    });
}

TEST_F(MenuProgramTest, FailingScreenOutputEndsWithARuntimeError) {
    crt.FailOutput(5);
    EXPECT_EQ(Run("x"), 101);
    EXPECT_EQ(program.FailureReport().rfind("Chyba za behu 101", 0), 0u);
}

TEST_F(MenuProgramTest, StartUpResetsBothPortsThenPromptsInBlinkingRed) {
    std::string prompt;
    std::uint8_t attribute = 0;
    std::size_t writesAtPrompt = 0;
    crt.OnKeyWait([&](pc::MemoryCrt& screen) {
        if (prompt.empty()) {
            for (int row = 1; row <= 25; ++row) {
                if (screen.RowText(row).find("Zapni") != std::string::npos) {
                    prompt = screen.RowText(row);
                    attribute = screen.Cell(30, row).attribute;
                }
            }
            writesAtPrompt = ports.Writes().size();
        }
    });
    EXPECT_EQ(Run("x"), 0);
    EXPECT_EQ(prompt, std::string(24, ' ') + "Zapni programator ATMELu" + std::string(32, ' '));
    EXPECT_EQ(attribute, 0x84);
    const Writes writes = ports.Writes();
    ASSERT_EQ(writesAtPrompt, 8u);
    EXPECT_EQ(Writes(writes.begin(), writes.begin() + 8), (Writes{{0x378, 0x00},
                                                                  {0x37A, 0x06},
                                                                  {0x378, 0x00},
                                                                  {0x37A, 0x07},
                                                                  {0x278, 0x00},
                                                                  {0x27A, 0x06},
                                                                  {0x278, 0x00},
                                                                  {0x27A, 0x07}}));
    // After the key: one more reset; the end resets once more.
    EXPECT_EQ(writes.size(), 16u);
    EXPECT_EQ(crt.Cell(1, 4).attribute, 0x0F) << "white text after the prompt";
}

TEST_F(MenuProgramTest, MenuLinesBellAndCursor) {
    std::string screen;
    int x = 0, y = 0;
    bool cursorVisible = true;
    crt.OnKeyWait([&](pc::MemoryCrt& s) {
        screen = s.ScreenText();
        x = s.WhereX();
        y = s.WhereY();
        cursorVisible = s.CursorVisible();
    });
    EXPECT_EQ(Run("x", {"prog.bin"}), 0);
    const std::vector<std::string> menus = Menus();
    ASSERT_EQ(menus.size(), 1u);
    const std::string blank(79, ' ');
    const std::string rule(79, '-');
    auto padded = [](std::string text, std::size_t width) {
        text.resize(std::max(width, text.size()), ' ');
        return text;
    };
    const std::vector<std::string> expected = {
        padded("Programator jednocipu ATMEL 89C2051/2k FLASH EPROM - Verze 2.7 - 20.1.1996", 74),
        blank,
        rule,
        blank,
        padded(" 1)   naprogramovani ATMELA (bez erase)", 79),
        "   2) Jmeno souboru na disku pro vypalovani= prog.bin" + std::string(26, ' '),
        blank,
        padded(" 3)   vypis obsahu ATMELA/save na disk", 79),
        "   4) Jmeno souboru pro save= ????????.bin" + std::string(35, ' '),
        blank,
        padded("   5) Nulovani aktualniho portu - mozno zapnout programator", 79),
        padded("   6) cteni signature byte", 79),
        padded(" 7)   vymazani ATMELA (erase)", 79),
        padded(" 8)   nastaveni ochrannych bitu", 79),
        blank,
        " 0)   Nastaveni aktualniho paraelniho portu - 278H" + std::string(21, ' '),
        blank,
        rule,
        padded("9-test vseho - zapisovy plne krokovany rezim (pozor na + 12V)", 79),
        blank,
        padded("D) zapnout debug / ozivovaci mod", 66),
        padded("X, ESC) exit", 79),
        std::string(33, ' ') + padded("Stiskni klavesu", 46),
    };
    std::string lines;
    for (const std::string& line : expected) {
        lines += line + "\r\n";
    }
    EXPECT_EQ(menus[0], lines);
    EXPECT_EQ(crt.BellCount(), 1);
    // The 25 blank lines scrolled the previous screen away; the menu ends just above the
    // cursor at the start of the bottom row.
    EXPECT_EQ(screen.substr(screen.rfind("Stiskni klavesu") - 33),
              std::string(33, ' ') + "Stiskni klavesu\n");
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 25);
    EXPECT_FALSE(cursorVisible);
    // At the end the cursor is back and the screen shows the closing line.
    EXPECT_TRUE(crt.CursorVisible());
    EXPECT_NE(crt.ScreenText().find("licenci MIT"), std::string::npos);
}

TEST_F(MenuProgramTest, BoardNoteOfTheSelectedPortStandsOnTheBottomRow) {
    pc::MemoryCrt screen;
    menuprog::MenuProgram run{screen, ports, clock, {}, [](std::uint16_t base) {
                                  return base == 0x278 ? "SIMULOVANY programator" : "";
                              }};
    std::vector<std::string> bottoms;
    std::vector<std::pair<int, int>> cursors;
    screen.OnKeyWait([&](pc::MemoryCrt& s) {
        bottoms.push_back(s.RowText(25));
        cursors.emplace_back(s.WhereX(), s.WhereY());
    });
    screen.PushKeys("s0x");
    EXPECT_EQ(run.Run({}), 0);
    ASSERT_EQ(bottoms.size(), 3u);
    // Short of the last column, which would scroll the screen; the cursor stays at the start.
    EXPECT_EQ(bottoms[1], std::string(57, ' ') + "SIMULOVANY programator ");
    EXPECT_EQ(cursors[1], std::make_pair(1, 25));
    EXPECT_EQ(bottoms[2], std::string(80, ' ')) << "on 3BCH the note is gone";
}

// A terminal of 24 rows shows no bottom row: the note stands on the menu's last row, right of
// its text, fitted into the room there; the menu keeps its layout.
TEST_F(MenuProgramTest, OnTwentyFourRowsTheNoteStandsRightOfTheMenusLastLine) {
    pc::MemoryCrt screen;
    menuprog::MenuProgram run{screen, ports, clock, {}, [](std::uint16_t base) {
                                  return base == 0x278 ? "SIMULOVANY programator"
                                                       : "Chyba: LPT3 (0x3BC), /dev/parport2: "
                                                         "soubor nebo adresar neexistuje";
                              }};
    screen.ResizeTerminal(80, 24);
    std::vector<std::string> lastRows;
    screen.OnKeyWait([&](pc::MemoryCrt& s) { lastRows.push_back(s.Display().ShownRow(23)); });
    screen.PushKeys("s0x");
    EXPECT_EQ(run.Run({}), 0);
    ASSERT_GE(lastRows.size(), 3u);
    // The last two waits are the menu's, on 278H and on 3BCH.
    EXPECT_EQ(lastRows[lastRows.size() - 2], std::string(33, ' ') + "Stiskni klavesu" +
                                                 std::string(9, ' ') + "SIMULOVANY programator ");
    EXPECT_EQ(lastRows.back(), std::string(33, ' ') + "Stiskni klavesu" + std::string(8, ' ') +
                                   "Chyba: LPT3 (0x3BC),... ")
        << "fitted into the room right of the text";
}

// The program ends with its rows cleared, the note's bottom row too, and only the closing line
// written at the top: nothing of the menu stays on the terminal.
TEST_F(MenuProgramTest, TheEndClearsEveryRowAndLeavesOnlyTheClosingLine) {
    for (const std::string keys : {"x", "5x", "0x", "6 x"}) {
        SCOPED_TRACE(keys);
        pc::MemoryCrt screen;
        RecordingPorts fresh{clock};
        menuprog::MenuProgram run{screen, fresh, clock, {}, [](std::uint16_t) {
                                      return std::string("SIMULOVANY programator");
                                  }};
        screen.PushKeys("s" + keys);
        EXPECT_EQ(run.Run({}), 0);
        EXPECT_EQ(screen.ScreenText(),
                  "\n\ncipmenu - soucast projektu cipovar, sireno pod licenci MIT" +
                      std::string(22, '\n'));
        EXPECT_EQ(screen.WhereY(), 4) << "the shell goes on below it";
    }
}

TEST_F(MenuProgramTest, BoardNoteStaysOnTheBottomRowWhileAnItemWrites) {
    pc::MemoryCrt screen;
    menuprog::MenuProgram run{screen, ports, clock, {}, [](std::uint16_t base) {
                                  return base == 0x278 ? "SIMULOVANY programator" : "";
                              }};
    std::vector<std::string> bottoms;
    screen.OnKeyWait([&](pc::MemoryCrt& s) { bottoms.push_back(s.RowText(25)); });
    screen.PushKeys("s6 x"); // the signature: its lines scroll, then it waits for a key
    EXPECT_EQ(run.Run({}), 0);
    ASSERT_EQ(bottoms.size(), 4u);
    EXPECT_EQ(bottoms[2], std::string(57, ' ') + "SIMULOVANY programator ")
        << "at the signature's own key wait";
}

TEST(BoardNote, IsKeptWholeByShorteningItsPathOrEndsAfterAWholeWord) {
    const struct {
        const char* note;
        std::size_t room;
        const char* shown;
    } cases[] = {
        {"SIMULOVANY programator", 78, "SIMULOVANY programator"},
        {"Chyba: LPT2 (0x278), /home/uzivatel/zarizeni/porty/parport-test: soubor nebo "
         "adresar neexistuje",
         78, "Chyba: LPT2 (0x278), /home/.../parport-test: soubor nebo adresar neexistuje"},
        {"Chyba: LPT1 (0x378), /dev/parport0: soubor nebo adresar neexistuje", 40,
         "Chyba: LPT1 (0x378), /dev/parport0:..."},
    };
    for (const auto& c : cases) {
        const std::string shown = menuprog::FittedNote(c.note, c.room);
        EXPECT_EQ(shown, c.shown);
        EXPECT_LE(shown.size(), c.room);
    }
}

TEST_F(MenuProgramTest, APortNoteLongerThanTheRowIsShownWholeWithItsPathShortened) {
    pc::MemoryCrt screen;
    const std::string note = "Chyba: LPT2 (0x278), /home/uzivatel/zarizeni/paralelni/"
                             "parport-test: soubor nebo adresar neexistuje";
    menuprog::MenuProgram run{screen, ports, clock, {}, [&](std::uint16_t base) {
                                  return base == 0x278 ? note : std::string();
                              }};
    std::vector<std::string> bottoms;
    screen.OnKeyWait([&](pc::MemoryCrt& s) { bottoms.push_back(s.RowText(25)); });
    screen.PushKeys("s0x");
    EXPECT_EQ(run.Run({}), 0);
    ASSERT_EQ(bottoms.size(), 3u);
    EXPECT_NE(bottoms[1].find("Chyba: LPT2 (0x278), /home/.../parport-test: soubor nebo "
                              "adresar neexistuje "),
              std::string::npos)
        << bottoms[1];
}

TEST_F(MenuProgramTest, BurnFileNameComesFromExactlyOneArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string shown;
    };
    const Case cases[] = {
        {{}, "????????.bin"}, {{"Chip.BIN"}, "Chip.BIN"}, {{"a.bin", "b.bin"}, "????????.bin"}};
    for (const Case& c : cases) {
        pc::MemoryCrt screen;
        menuprog::MenuProgram run{screen, ports, clock};
        screen.PushKeys("sx");
        EXPECT_EQ(run.Run(c.args), 0);
        EXPECT_EQ(run.State().BurnFileName, c.shown);
        EXPECT_NE(screen.Transcript().find("pro vypalovani= " + c.shown + std::string(26, ' ')),
                  std::string::npos);
    }
}

TEST_F(MenuProgramTest, PortCycleStartsOn278AndResetsEachNewPort) {
    EXPECT_EQ(Run("000x"), 0);
    const std::vector<std::string> menus = Menus();
    ASSERT_EQ(menus.size(), 4u);
    const char* names[] = {"278H", "3BCH", "378H", "278H"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(
            menus[i].find("paraelniho portu - " + std::string(names[i]) + std::string(21, ' ')),
            std::string::npos)
            << i;
    }
    // Start-up 8, switch-on 4, then a reset of 4 writes on each newly selected port, the end 4.
    const Writes writes = ports.Writes();
    ASSERT_EQ(writes.size(), 8u + 4u + 3 * 4u + 4u);
    const std::uint16_t bases[] = {0x3BC, 0x378, 0x278};
    for (int i = 0; i < 3; ++i) {
        const Writes reset(writes.begin() + 12 + 4 * i, writes.begin() + 16 + 4 * i);
        const std::uint16_t base = bases[i];
        EXPECT_EQ(reset, (Writes{{base, 0x00},
                                 {static_cast<std::uint16_t>(base + 2), 0x06},
                                 {base, 0x00},
                                 {static_cast<std::uint16_t>(base + 2), 0x07}}));
    }
}

TEST_F(MenuProgramTest, DebugKeyTogglesTheMenuLine) {
    EXPECT_EQ(Run("dDq5x"), 0);
    const std::vector<std::string> menus = Menus();
    ASSERT_EQ(menus.size(), 5u);
    const std::string on = "D) zapnout debug / ozivovaci mod" + std::string(34, ' ') + "\r\n";
    const std::string off = "D) vypnout debug / ozivovaci mod" + std::string(34, ' ') + "\r\n";
    EXPECT_NE(menus[0].find(on), std::string::npos);
    EXPECT_NE(menus[1].find(off), std::string::npos);
    EXPECT_NE(menus[2].find(on), std::string::npos);
    EXPECT_EQ(crt.BellCount(), 5) << "every redraw, an unknown key's too, rings once";
}

TEST_F(MenuProgramTest, EachExitKeyEndsWithTheLinesReset) {
    for (const char key : {'x', 'X', pc::kKeyEsc}) {
        RecordingPorts fresh{clock};
        pc::MemoryCrt screen;
        menuprog::MenuProgram run{screen, fresh, clock};
        screen.PushKeys(std::string("s5") + key);
        EXPECT_EQ(run.Run({}), 0);
        const Writes writes = fresh.Writes();
        ASSERT_GE(writes.size(), 4u);
        EXPECT_EQ(Writes(writes.end() - 4, writes.end()),
                  (Writes{{0x278, 0x00}, {0x27A, 0x06}, {0x278, 0x00}, {0x27A, 0x07}}));
        EXPECT_EQ(screen.KeysMissing(), 0);
    }
}

// Item 9 without a file name in debug mode: the message and the debug stop come below the
// whole menu, whose long name line takes two rows.
TEST_F(MenuProgramTest, ItemNineRefusalStartsOnARowBelowTheMenu) {
    std::vector<std::string> screens;
    crt.OnKeyWait([&](pc::MemoryCrt& s) { screens.push_back(s.ScreenText()); });
    EXPECT_EQ(Run("d9 x"), 0);
    ASSERT_EQ(screens.size(), 5u) << "switch-on, two menus, the debug stop, the last menu";
    std::vector<std::string> rows;
    std::istringstream lines(screens[3]);
    for (std::string row; std::getline(lines, row);) {
        rows.push_back(row);
    }
    const auto menuEnd =
        std::find(rows.begin(), rows.end(), std::string(33, ' ') + "Stiskni klavesu");
    ASSERT_NE(menuEnd, rows.end()) << "the menu's last line is whole:\n" << screens[3];
    ASSERT_GE(rows.end() - menuEnd, 3) << screens[3];
    EXPECT_EQ(menuEnd[1], "nebylo zadano platne jmeno souboru!!") << screens[3];
    EXPECT_EQ(menuEnd[2], "Klabni keybu") << screens[3];
    EXPECT_NE(screens[3].find("D) vypnout debug / ozivovaci mod"), std::string::npos);
}

TEST_F(MenuProgramTest, Utf8FileNamesShowAsTypedAndEditByCharacter) {
    std::vector<std::string> screens;
    crt.OnKeyWait([&](pc::MemoryCrt& s) { screens.push_back(s.ScreenText()); });
    crt.PushKeys("s2");
    crt.PushText("bs\u017E");
    crt.PushKeys("\bx.bin\rx");
    EXPECT_EQ(program.Run({"my file \u010D\u0161\u017E.bin"}), 0);
    EXPECT_EQ(program.State().BurnFileName, "bsx.bin");
    const auto shows = [&screens](const std::string& text) {
        return std::any_of(screens.begin(), screens.end(), [&text](const std::string& screen) {
            return screen.find(text) != std::string::npos;
        });
    };
    EXPECT_TRUE(shows("pro vypalovani= my file \u010D\u0161\u017E.bin")) << "the argument";
    EXPECT_TRUE(shows("pro vypalovani= bsx.bin")) << "the name typed";
    EXPECT_FALSE(shows("\u2500")) << "no byte shown as a code page glyph";
}

TEST_F(MenuProgramTest, FileNamePromptsTakeTheLineAsTyped) {
    EXPECT_EQ(Run("2My File.bin\r4\rx"), 0);
    EXPECT_EQ(program.State().BurnFileName, "My File.bin");
    EXPECT_EQ(program.State().DumpFileName, "");
    EXPECT_NE(crt.Transcript().find("Zadejte jmeno souboru, ktere bude vypalovan do atmela\r\n:"),
              std::string::npos);
    EXPECT_NE(crt.Transcript().find("Zadejte jmeno souboru na disku, ktere bude pouzivan pri\r\n"
                                    "ukladani dat z atmela na disk:"),
              std::string::npos);
}

} // namespace

namespace {

// Keys typed while an item is busy, or before a question is on the screen, are dropped before
// the next menu key and before every confirmation: only keys pressed while the question is on
// the screen answer it. Each case types ahead, right after the program has read a number of
// keys, what would start or confirm something the user never saw.
TEST_F(MenuProgramTest, KeysTypedAheadNeverStartAnItemOrAnswerAConfirmation) {
    struct Case {
        const char* what;
        std::string keys; // typed when asked: the switch-on prompt's key first
        int after;        // the keys read when the keys below are typed ahead
        std::string typedAhead;
        std::string never; // a text the program must not write
    };
    const Case cases[] = {
        {"77 during a write: no erase", "s1x", 2, "77", "chip_erase atmela"},
        // The erase's "press a key" takes the first; the menu must not take the rest.
        {"888 during an erase: no lock bits", "s7x", 2, "888", "Vyber si z nabidky"},
        {"typed before the lock bits' choice", "s8xx", 2, "2 ", "LB1=1   LB2="},
        // The input ends after the choice: nothing may confirm it but a key at the question.
        {"typed before the lock bits' confirmation", "s82", 3, " ", "power_down"},
    };
    WriteFile("image.bin", std::string(16, '\x42'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pc::MemoryCrt screen;
        menuprog::MenuProgram run{screen, ports, clock};
        screen.TypeAheadAfter(c.after, c.typedAhead);
        screen.PushKeys(c.keys);
        EXPECT_EQ(run.Run({"image.bin"}), 0);
        EXPECT_EQ(screen.Transcript().find(c.never), std::string::npos) << screen.Transcript();
    }
}

} // namespace
