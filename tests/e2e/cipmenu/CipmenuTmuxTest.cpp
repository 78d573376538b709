// cipmenu as a user meets it: the real binary in a tmux terminal on the simulated board, keys
// typed into the terminal, the screen read back, the files and the port trace checked after.
#include "support/PollUntil.h"
#include "support/TempDir.h"
#include "support/TerminalRun.h"
#include "support/Tmux.h"
#include "support/TraceReplay.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ReadAll;

using test_support::PollUntil;
using test_support::Quoted;
using test_support::Within;

// One tmux server of its own, one 80x25 window running cipmenu in a fresh folder.
class TmuxSession {
public:
    const fs::path& Folder() const { return folder_.Path(); }

    // Runs cipmenu with the given arguments; afterwards the shell notes its exit status and
    // the terminal's settings, and stays until the test ends.
    void StartCipmenu(const std::string& args) { StartCipmenu(args, ""); }
    // The same with redirections for the program (`2>&-`).
    void StartCipmenu(const std::string& args, const std::string& redirections) {
        const std::string env =
            "export CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=chip.bin CIPOVAR_TRACE=trace.txt;";
        // The inner shell notes its process id and becomes cipmenu.
        const std::string run = "echo $$ > pid.txt; " + env + " exec " + Quoted(CIPMENU_BINARY) +
                                " " + args + " " + redirections;
        const std::string script = "cd " + Quoted(folder_.Path().string()) + " && " +
                                   test_support::RecordedTerminalRun(
                                       "sh -c " + Quoted(run), folder_.Path(), "stty -a > {}") +
                                   "; sleep 600";
        tmux_ = std::make_unique<test_support::Tmux>("sh -c " + Quoted(script), 80, 25,
                                                     tmuxFolder_.Path());
    }
    void Keys(const std::string& keys) { tmux_->SendText(keys); }
    void Resize(int width, int height) { tmux_->Resize(width, height); }
    void Key(const std::string& name) { tmux_->SendKeys({name}); }
    std::string Screen() { return tmux_->Capture(); }
    // Polls the screen until it shows the text: the program runs in real time, so this is the
    // one place a test has to wait for it. Gives up after a generous deadline.
    bool WaitFor(const std::string& text, int seconds = 30) {
        return tmux_->WaitFor(text, std::chrono::seconds(seconds));
    }
    // Waits for the text, then types the keys; false when the text never came.
    bool Answer(const std::string& shown, const std::string& keys) {
        if (!WaitFor(shown)) {
            return false;
        }
        Keys(keys);
        return true;
    }
    bool WaitForFile(const std::string& name, int seconds = 30) {
        return PollUntil(Within(std::chrono::seconds(seconds)), [&] {
            return fs::exists(folder_.Path() / name) && fs::file_size(folder_.Path() / name) > 0;
        });
    }
    int ProgramPid() { return std::atoi(ReadAll(folder_.Path() / "pid.txt").c_str()); }
    // The settings of the window's terminal now, read from outside it.
    std::string TerminalSettings() {
        std::string tty = tmux_->Command({"display-message", "-p", "#{pane_tty}"}).out;
        tty = tty.substr(0, tty.find('\n'));
        return test_support::RunCommand({"stty", "-a", "-F", tty}).out;
    }
    // Closes the terminal as its window being closed does: the session and its pty go away,
    // and the shell and the kernel both send SIGHUP.
    void CloseTerminal() { tmux_->Kill(); }

private:
    test_support::TempDir folder_;
    test_support::TempDir tmuxFolder_; // the server's configuration, apart from cipmenu's files
    std::unique_ptr<test_support::Tmux> tmux_;
};

// The port writes of the trace, as "w ADDR VV" lines.
std::vector<std::string> TraceWrites(const fs::path& file) {
    std::vector<std::string> writes;
    std::istringstream in(ReadAll(file));
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string micros, kind, address, value;
        if (fields >> micros >> kind >> address >> value && kind == "w") {
            writes.push_back(address + " " + value);
        }
    }
    return writes;
}

// Waits until the process has ended (it is no child of ours: polled); false after 30 s.
bool Ended(int pid) {
    return PollUntil(Within(std::chrono::seconds(30)), [pid] { return ::kill(pid, 0) != 0; });
}

// The run's trace replayed on a fresh simulated board: no violation, the board idle, and the
// chip it leaves is the chip file the run left. With `aborted`, the program ended by an abort,
// which may cut the write cycle under way.
void ExpectCleanTrace(const fs::path& folder, bool aborted = false) {
    const test_support::Replay replay = test_support::ReplayTrace(
        (folder / "trace.txt").string(), "", "", (folder / "replay.bin").string());
    ASSERT_TRUE(replay.opened);
    EXPECT_EQ(replay.badLine, "");
    EXPECT_GT(replay.accesses, 0);
    if (!replay.idle) {
        const std::vector<std::string> writes = TraceWrites(folder / "trace.txt");
        std::string last;
        for (std::size_t i = writes.size() > 12 ? writes.size() - 12 : 0; i < writes.size(); ++i) {
            last += writes[i] + "\n";
        }
        ADD_FAILURE() << "the board is left idle; the trace ends with\n" << last;
    }
    if (aborted) {
        EXPECT_TRUE(test_support::AtMostTheWriteUnderWayCut(replay.violations))
            << replay.violationsText;
    } else {
        EXPECT_TRUE(replay.violations.empty()) << replay.violationsText;
    }
    EXPECT_TRUE(ReadAll(folder / "replay.bin") == ReadAll(folder / "chip.bin"))
        << "the trace accounts for everything the chip holds";
}

bool TerminalRestored(const std::string& stty) {
    return stty.find(" icanon") != std::string::npos && stty.find(" echo ") != std::string::npos;
}

// The notice read before, cipmenu started with the arguments and taken past the switch-on
// prompt to its menu.
void StartAtMenu(TmuxSession& tmux, const std::string& args, const std::string& redirections = "") {
    std::ofstream(tmux.Folder() / "read_me.txt") << "read\n";
    tmux.StartCipmenu(args, redirections);
    ASSERT_TRUE(tmux.Answer("Zapni programator ATMELu", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
}

// Menu item 4: the name of the file a read is saved to.
void NameDumpFile(TmuxSession& tmux) {
    tmux.Keys("4");
    ASSERT_TRUE(tmux.Answer("ukladani dat z atmela na disk:", "dump.bin")) << tmux.Screen();
    tmux.Key("Enter");
    ASSERT_TRUE(tmux.WaitFor("save= dump.bin")) << tmux.Screen();
}

TEST(CipmenuTmuxTest, NewUserProgramsVerifiesReadsAndLocksAChip) {
    TmuxSession tmux;
    std::string image(1000, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 13 + 7);
    }
    std::ofstream(tmux.Folder() / "blink.bin", std::ios::binary) << image;
    tmux.StartCipmenu("blink.bin");

    // No read_me.txt yet: it is written and paged, 20 lines and then 19.
    ASSERT_TRUE(tmux.Answer("Upozorneni :", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("licence MIT", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("Zapni programator ATMELu", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    std::string menu = tmux.Screen();
    EXPECT_NE(menu.find("pro vypalovani= blink.bin"), std::string::npos) << menu;
    EXPECT_NE(menu.find("paraelniho portu - 278H"), std::string::npos);
    EXPECT_NE(menu.find("SIMULOVANY programator"), std::string::npos) << "never passes for real";

    tmux.Keys("7"); // erase
    ASSERT_TRUE(tmux.Answer("Press the key to continue", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("X, ESC) exit", "1")) << tmux.Screen(); // program with verify
    ASSERT_TRUE(tmux.WaitFor(" verify:")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    ASSERT_NO_FATAL_FAILURE(NameDumpFile(tmux));
    tmux.Keys("3"); // read into the file
    ASSERT_TRUE(tmux.WaitForFile("dump.bin"));
    ASSERT_TRUE(tmux.Answer("X, ESC) exit", "6")) << tmux.Screen(); // signature
    ASSERT_TRUE(tmux.Answer("Precteny signature byte=001e hexa,  00011110 bin", " "))
        << tmux.Screen();
    tmux.Keys("8"); // lock bit 1
    ASSERT_TRUE(tmux.Answer("Vyber si z nabidky", "1")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("Pro pokracovani potvrd postup klavesou", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("X, ESC) exit", "x")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_NE(tmux.Screen().find("sireno pod licenci MIT"), std::string::npos);

    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    EXPECT_TRUE(TerminalRestored(ReadAll(tmux.Folder() / test_support::kModesAfter)));
    const std::string dump = ReadAll(tmux.Folder() / "dump.bin");
    ASSERT_EQ(dump.size(), 2048u);
    EXPECT_EQ(dump.substr(0, 1000), image);
    EXPECT_EQ(dump.substr(1000), std::string(1048, '\xFF'));
    // The simulated chip kept its lock bits beside its flash: lock bit 1 programmed, 2 not.
    EXPECT_NE(ReadAll(tmux.Folder() / "chip.bin").find("lock=10\n"), std::string::npos);
    const std::string notice = ReadAll(tmux.Folder() / "read_me.txt");
    EXPECT_EQ(std::count(notice.begin(), notice.end(), '\n'), 39);
    // The program ends by resetting the lines of its port: supply and XTAL1 off (the mode
    // lines of lock bit 1 stay), RST off.
    const std::vector<std::string> writes = TraceWrites(tmux.Folder() / "trace.txt");
    ASSERT_GE(writes.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(writes.end() - 4, writes.end()),
              (std::vector<std::string>{"278 2F", "27A 04", "278 FF", "27A 05"}));
}

TEST(CipmenuTmuxTest, AFifoAsBurnFileAndADeviceAsDumpFileAreRefusedAtOnce) {
    TmuxSession tmux;
    ASSERT_EQ(mkfifo((tmux.Folder() / "pipe.bin").c_str(), 0644), 0);
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, "pipe.bin"));
    tmux.Keys("1"); // a FIFO without a writer would hold the open for ever
    ASSERT_TRUE(tmux.Answer("soubor pipe.bin nelze otevrit ani precist", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    tmux.Keys("4");
    ASSERT_TRUE(tmux.Answer("ukladani dat z atmela na disk:", "/dev/zero")) << tmux.Screen();
    tmux.Key("Enter");
    ASSERT_TRUE(tmux.WaitFor("save= /dev/zero")) << tmux.Screen();
    tmux.Keys("3"); // the chip is read, the device is never written
    ASSERT_TRUE(tmux.Answer("soubor /dev/zero nelze vytvorit ani zapsat", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("X, ESC) exit", "x")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    EXPECT_TRUE(fs::is_fifo(tmux.Folder() / "pipe.bin"));
    ExpectCleanTrace(tmux.Folder());
}

TEST(CipmenuTmuxTest, ATooSmallTerminalSaysWhatItNeedsAndWaitsForIt) {
    TmuxSession tmux;
    StartAtMenu(tmux, "");
    tmux.Resize(20, 5);
    ASSERT_TRUE(tmux.WaitFor("mensi nez 80 x 24")) << tmux.Screen();
    const std::string small = tmux.Screen();
    EXPECT_NE(small.find("Okno terminalu je"), std::string::npos) << small;
    EXPECT_NE(small.find("znaku; zvetsete jej."), std::string::npos) << "wrapped, not cut";
    EXPECT_EQ(small.find("exit"), std::string::npos) << "no clipped menu";
    tmux.Keys("7"); // would erase the chip, were it not dropped
    tmux.Resize(80, 25);
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("mensi nez"), std::string::npos) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("chip_erase"), std::string::npos) << "the key answered nothing";
    tmux.Keys("x");
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
}

// In a terminal of 24 rows the menu keeps its layout: it stands one row higher, its bottom row
// with the note about the board still in sight. At the end nothing of it stays.
TEST(CipmenuTmuxTest, OnTwentyFourRowsTheMenuKeepsItsLayoutAndTheEndLeavesNothingOfIt) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, ""));
    tmux.Resize(80, 24);
    tmux.Keys("z"); // a key without a meaning draws the menu again
    ASSERT_TRUE(PollUntil(Within(std::chrono::seconds(30)), [&] {
        const std::string screen = tmux.Screen();
        return screen.find("Programator jednocipu ATMEL") == 0 &&
               screen.find("Stiskni klavesu         SIMULOVANY") != std::string::npos;
    })) << tmux.Screen();
    std::vector<std::string> rows;
    for (std::istringstream lines(tmux.Screen());
         rows.emplace_back(), std::getline(lines, rows.back());) {
    }
    ASSERT_GE(rows.size(), 24u) << tmux.Screen();
    EXPECT_NE(rows[23].find("Stiskni klavesu         SIMULOVANY programator"), std::string::npos)
        << "the note on the last row there is\n"
        << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("mensi nez"), std::string::npos) << tmux.Screen();
    tmux.Keys("6");
    ASSERT_TRUE(tmux.Answer("Precteny signature byte=001e hexa", " ")) << tmux.Screen();
    ASSERT_TRUE(tmux.Answer("X, ESC) exit", "x")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    const std::string after = tmux.Screen();
    EXPECT_EQ(after.find("SIMULOVANY programator"), std::string::npos) << after;
    EXPECT_EQ(after.find("X, ESC) exit"), std::string::npos) << after;
    EXPECT_NE(after.find("sireno pod licenci MIT"), std::string::npos) << after;
}

TEST(CipmenuTmuxTest, SignalDuringAReadPowersTheChipDownAndRestoresTheTerminal) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, ""));
    ASSERT_NO_FATAL_FAILURE(NameDumpFile(tmux));
    tmux.Keys("3");
    ASSERT_TRUE(tmux.WaitFor("ADR:00")) << tmux.Screen();
    const int pid = tmux.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus),
              std::to_string(128 + SIGTERM) + "\n");
    EXPECT_TRUE(TerminalRestored(ReadAll(tmux.Folder() / test_support::kModesAfter)));
    EXPECT_FALSE(fs::exists(tmux.Folder() / "dump.bin")) << "the read did not get to the file";
    // The last three transfers are the power-down: XTAL1 low, RST off, then the supply off.
    const std::vector<std::string> writes = TraceWrites(tmux.Folder() / "trace.txt");
    ASSERT_GE(writes.size(), 12u);
    const std::string last = writes[writes.size() - 4];
    EXPECT_EQ(last.substr(0, 4), "278 ");
    EXPECT_EQ(std::stoi(last.substr(4), nullptr, 16) & 0xC0, 0) << "supply and XTAL1 off";
    EXPECT_EQ(writes.back(), "27A 05") << "RST off, PROG high, STROBE low";
}

TEST(CipmenuTmuxTest, EscAtADebugStopEndsWithTheLinesAsTheyAre) {
    TmuxSession tmux;
    std::ofstream(tmux.Folder() / "image.bin", std::ios::binary) << std::string(16, '\x55');
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, "image.bin"));
    tmux.Keys("d");
    ASSERT_TRUE(tmux.Answer("D) vypnout debug", "1")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("Klabni keybu")) << tmux.Screen(); // after the load
    // Past <DH> and <RH> of the supply-off and the supply-on transfer and <DH> of the next
    // one, which raises RST: its ControlByte is on the data lines, not yet latched.
    tmux.Keys("      ");
    ASSERT_TRUE(tmux.WaitFor("RST5:1")) << tmux.Screen();
    tmux.Key("Escape");
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    EXPECT_TRUE(TerminalRestored(ReadAll(tmux.Folder() / test_support::kModesAfter)));
    // No power-down followed: the last transfer left the supply on.
    const std::vector<std::string> writes = TraceWrites(tmux.Folder() / "trace.txt");
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(writes.back(), "278 A0") << "ControlByte with VCC on, stopped before it latched";
}

std::string TestImage() {
    std::string image(2048, '\0');
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<char>(i * 29 + 3);
    }
    return image;
}

TEST(CipmenuTmuxTest, ClosingTheTerminalDuringAWritePowersTheChipDownFirst) {
    TmuxSession tmux;
    std::ofstream(tmux.Folder() / "image.bin", std::ios::binary) << TestImage();
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, "image.bin"));
    tmux.Keys("1");
    ASSERT_TRUE(tmux.WaitFor(" verify:")) << tmux.Screen();
    const int pid = tmux.ProgramPid();
    ASSERT_GT(pid, 0);
    tmux.CloseTerminal();
    ASSERT_TRUE(Ended(pid));
    ExpectCleanTrace(tmux.Folder());
    const std::string chip = ReadAll(tmux.Folder() / "chip.bin");
    EXPECT_NE(chip.find(TestImage().substr(0, 16)), std::string::npos) << "what was written stays";
}

TEST(CipmenuTmuxTest, WhileTheMenuWaitsAfterAWriteTheTraceIsCompleteOnDisk) {
    TmuxSession tmux;
    std::ofstream(tmux.Folder() / "image.bin", std::ios::binary) << TestImage().substr(0, 64);
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, "image.bin"));
    tmux.Keys("1");
    ASSERT_TRUE(tmux.WaitFor(" verify:")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    {
        SCOPED_TRACE("at the menu, waiting for a key");
        ExpectCleanTrace(tmux.Folder());
    }
    tmux.Keys("x");
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    ExpectCleanTrace(tmux.Folder());
}

// Started at the menu with a 2 KB image as the burn file and item 1 under way.
void StartWriting(TmuxSession& tmux, const std::string& redirections = "") {
    std::ofstream(tmux.Folder() / "image.bin", std::ios::binary) << TestImage();
    ASSERT_NO_FATAL_FAILURE(StartAtMenu(tmux, "image.bin", redirections));
    tmux.Keys("1");
    ASSERT_TRUE(tmux.WaitFor(" verify:")) << tmux.Screen();
}

// Every signal whose default action ends a process, sent during a write: the chip powered
// down by the program's own transfers, the terminal given back, the end by that signal. An
// abort ends the program at once; its exit actions leave the board idle all the same.
class CipmenuSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(CipmenuSignalTest, ASignalDuringAWritePowersTheChipDownAndEndsByIt) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartWriting(tmux));
    const int pid = tmux.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus),
              std::to_string(128 + GetParam()) + "\n");
    EXPECT_TRUE(TerminalRestored(ReadAll(tmux.Folder() / test_support::kModesAfter)));
    ExpectCleanTrace(tmux.Folder(), GetParam() == SIGABRT);
}

INSTANTIATE_TEST_SUITE_P(Signals, CipmenuSignalTest,
                         ::testing::Values(SIGTERM, SIGXCPU, SIGUSR1, SIGALRM, SIGRTMIN, SIGABRT),
                         [](const auto& testCase) {
                             return "Signal" + std::to_string(testCase.param);
                         });

// kill -9 during a write: nothing of the program runs any more, and its guardian powers the
// chip down; the trace, replayed, ends idle with nothing broken and accounts for the chip file.
TEST(CipmenuTmuxTest, AKillDuringAWriteLeavesTheChipUnpoweredAndItsFileAsTheTraceSays) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartWriting(tmux));
    const int pid = tmux.ProgramPid();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus),
              std::to_string(128 + SIGKILL) + "\n");
    ASSERT_TRUE(PollUntil(Within(std::chrono::seconds(10)), [&] {
        const std::vector<std::string> writes = TraceWrites(tmux.Folder() / "trace.txt");
        // The idle transfer's ControlByte latched, then the data lines at 0.
        return writes.size() > 2 && writes[writes.size() - 2].ends_with(" 16") &&
               writes.back().ends_with(" 00");
    })) << "the guardian's power-down ends with the idle transfer";
    ExpectCleanTrace(tmux.Folder());
}

// tmux's own command has no job control: the kernel drops a stop, so the terminal must not be
// given back for it. The write goes on, the menu comes back on a terminal in the program's
// modes, and the program ends as usual.
TEST(CipmenuTmuxTest, AStopWithoutJobControlLeavesTheTerminalAsTheProgramNeedsIt) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartWriting(tmux));
    ASSERT_EQ(::kill(tmux.ProgramPid(), SIGTSTP), 0);
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    const std::string modes = tmux.TerminalSettings();
    EXPECT_NE(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find("-echo "), std::string::npos) << modes;
    tmux.Keys("x");
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    EXPECT_TRUE(TerminalRestored(ReadAll(tmux.Folder() / test_support::kModesAfter)));
    ExpectCleanTrace(tmux.Folder());
}

// Standard error closed: the notes written at the end go nowhere, not into the trace, which
// would otherwise have taken descriptor 2.
TEST(CipmenuTmuxTest, AClosedStandardErrorCarriesNoTextIntoTheTrace) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartWriting(tmux, "2>&-"));
    ASSERT_TRUE(tmux.Answer("X, ESC) exit", "x")) << tmux.Screen();
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    ExpectCleanTrace(tmux.Folder());
}

// Keys typed while the write runs ("77": erase) are dropped when the menu comes back: the chip
// keeps what was just programmed, and the next key is one pressed at the menu.
TEST(CipmenuTmuxTest, KeysTypedDuringAWriteDoNotStartTheNextItem) {
    TmuxSession tmux;
    ASSERT_NO_FATAL_FAILURE(StartWriting(tmux));
    tmux.Keys("77");
    ASSERT_TRUE(tmux.WaitFor("X, ESC) exit")) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("chip_erase atmela"), std::string::npos) << tmux.Screen();
    tmux.Keys("x");
    ASSERT_TRUE(tmux.WaitForFile(test_support::kExitStatus)) << tmux.Screen();
    EXPECT_EQ(ReadAll(tmux.Folder() / test_support::kExitStatus), "0\n");
    const std::string chip = ReadAll(tmux.Folder() / "chip.bin");
    EXPECT_NE(chip.find(TestImage().substr(0, 16)), std::string::npos) << "the image stays";
    ExpectCleanTrace(tmux.Folder());
}

} // namespace
