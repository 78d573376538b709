// cipovar without "/LINE" in a real terminal (tmux), on the simulated board: the start-up with
// its About box, its prompts and the open "Data" menu, the quit confirmation, a signal from
// outside, programming the example from the menu, and the About command's hidden picture. Every
// run's trace is replayed on a fresh simulated board, which must find no protocol violation and
// end idle.
#include "e2e/terminal/ProgramInTmux.h"
#include "sim/Chip.h"
#include "sim/ChipFile.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"
#include "support/TraceReplay.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>

namespace {

using test_support::ReadAll;

// The terminal the program starts in, and what it shows once it is ready.
struct Terminal {
    int width = 80;
    int height = 25;
    const char* readyText = "Programator AT89CX051";
};

class WindowedTest : public test_support::ProgramInTmux {
protected:
    // Starts cipovar through a small script that notes its process id and then becomes it;
    // `environment` is put before the program's name (VAR=value ...).
    void Start(const std::string& arguments = "", const std::string& environment = "",
               const Terminal& terminal = {}) {
        const std::string d = dir_.Path().string();
        std::ofstream(dir_.Path() / "run.sh")
            << "cd " << d << " && echo $$ > " << d << "/pid && " << environment
            << " CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=" << d << "/chip.sim CIPOVAR_TRACE=" << d
            << "/trace.txt exec " CIPOVAR_BINARY " " << arguments << " 2>" << d << "/stderr.txt\n";
        StartProgram("sh " + d + "/run.sh", terminal.readyText, terminal.width, terminal.height);
    }
    bool WaitFor(const std::string& text) { return tmux_->WaitFor(text); }
    const std::string& Screen() const { return tmux_->LastScreen(); }
    // Polls until the text has left the screen.
    bool WaitGone(const std::string& text) { return tmux_->WaitGone(text); }
    // The About box closed and the two start-up prompts answered; the "Data" menu is then open.
    void AnswerStartup() {
        EXPECT_EQ(Screen().find("Pripojte a zapnete"), std::string::npos) << "About comes first";
        tmux_->SendKeys({"Enter"});
        ASSERT_TRUE(WaitFor("Pripojte a zapnete")) << Screen();
        EXPECT_NE(Screen().find("Inicializace"), std::string::npos) << "the monitor's title";
        tmux_->SendKeys({"Enter"});
        ASSERT_TRUE(WaitFor("Nyni vlozte procesor")) << Screen();
        ASSERT_TRUE(WaitFor("SIMULOVANYM programatorem")) << "the board is named on screen\n"
                                                          << Screen();
        tmux_->SendKeys({"Enter"});
        ASSERT_TRUE(WaitFor("Inicializace     Alt-Q")) << Screen();
    }
    void Quit() {
        tmux_->SendKeys({"Escape"});
        tmux_->SendKeys({"M-x"});
        ASSERT_TRUE(WaitFor("Vyjmete procesor z")) << Screen();
        tmux_->SendKeys({"Enter"});
        ExpectRestored("program-exit=0", "Konfigurace");
    }
    test_support::Replay Replayed(const std::string& replayChip) const {
        return test_support::ReplayTrace((dir_.Path() / "trace.txt").string(), "", "",
                                         (dir_.Path() / replayChip).string());
    }
    // replayChip: the file the replaying board keeps its chip in (one per replay).
    // With `aborted`, the program ended by an abort, which may cut the write cycle under way.
    void ExpectCleanTrace(const std::string& replayChip = "replay.sim", bool aborted = false) {
        const test_support::Replay replay = Replayed(replayChip);
        ASSERT_TRUE(replay.opened) << "no trace written";
        EXPECT_EQ(replay.badLine, "") << "every line an access, time going forward";
        EXPECT_GT(replay.accesses, 0);
        EXPECT_TRUE(replay.idle) << "the board is left idle";
        if (aborted) {
            EXPECT_TRUE(test_support::AtMostTheWriteUnderWayCut(replay.violations))
                << replay.violationsText;
        } else {
            EXPECT_TRUE(replay.violations.empty()) << replay.violationsText;
        }
    }
};

TEST_F(WindowedTest, StartsWithItsPromptsAndQuitsOnlyWhenConfirmed) {
    Start();
    AnswerStartup();
    tmux_->SendKeys({"Escape"});
    tmux_->SendKeys({"M-x"});
    ASSERT_TRUE(WaitFor("Vyjmete procesor z")) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Vyjmete procesor z")) << "Esc: the program stays";
    Quit();
    ExpectCleanTrace();
}

TEST_F(WindowedTest, ASignalFromOutsideLeavesTheBoardIdleAndTheTerminalRestored) {
    Start();
    AnswerStartup();
    const pid_t pid = std::stoi(ReadAll((dir_.Path() / "pid").string()));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    ExpectRestored("program-exit=143", "Konfigurace");
    ExpectCleanTrace();
}

TEST_F(WindowedTest, HelpInThePresenceBoxShowsItsTopicFromTheHelpFile) {
    Start(std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.bin");
    AnswerStartup();
    tmux_->SendKeys({"M-p"});
    ASSERT_TRUE(WaitFor("Potvrdte pritomnost ATMELu")) << Screen();
    tmux_->SendKeys({"F1"});
    ASSERT_TRUE(WaitFor("Napoveda programu Cipovar")) << Screen();
    EXPECT_NE(Screen().find("Prikaz se chysta pracovat"), std::string::npos) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Napoveda programu Cipovar")) << Screen();
    tmux_->SendKeys({"Escape"}); // the presence box: nothing is done
    ASSERT_TRUE(WaitGone("Potvrdte pritomnost")) << Screen();
    Quit();
    ExpectCleanTrace();
}

// Started, past the start-up, programming the example: "Zapisuji na adresu" on the screen.
class WindowedWriteTest : public WindowedTest {
protected:
    pid_t StartWriting() {
        Start(std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.bin");
        AnswerStartup();
        tmux_->SendKeys({"M-p"});
        EXPECT_TRUE(WaitFor("Potvrdte pritomnost ATMELu")) << Screen();
        tmux_->SendKeys({"Enter"});
        EXPECT_TRUE(WaitFor("Zapisuji na adresu")) << Screen();
        return std::stoi(ReadAll((dir_.Path() / "pid").string()));
    }
};

// Every signal whose default action ends a process, sent during the write: the byte being
// written finished and the chip powered down first, then the terminal given back, then the end
// by that signal (128 + it to the shell). An abort does not wait for the power-down, but a
// pulse under way is ended with its 12 V hold and the board is left idle all the same.
class WindowedSignalTest : public WindowedWriteTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowedSignalTest, ASignalDuringTheWriteEndsItWithTheChipPoweredDown) {
    const pid_t pid = StartWriting();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(::kill(pid, GetParam()), 0);
    ExpectRestored("program-exit=" + std::to_string(128 + GetParam()), "Konfigurace");
    ExpectCleanTrace("replay.sim", GetParam() == SIGABRT);
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowedSignalTest,
                         ::testing::Values(SIGTERM, SIGXCPU, SIGUSR1, SIGALRM, SIGRTMIN, SIGABRT),
                         [](const auto& testCase) {
                             return "Signal" + std::to_string(testCase.param);
                         });

// kill -9 during the write: nothing of the program runs any more, and its guardian powers the
// chip down. The trace, replayed, ends idle with no time of the chip's broken, and the chip
// file holds what the trace wrote.
TEST_F(WindowedWriteTest, AKillDuringTheWriteLeavesTheChipUnpoweredAndItsFileAsTheTraceSays) {
    const pid_t pid = StartWriting();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    ASSERT_TRUE(WaitFor("program-exit=137")) << Screen();
    const std::string trace = (dir_.Path() / "trace.txt").string();
    ASSERT_TRUE(test_support::PollUntil(test_support::Within(std::chrono::seconds(10)), [&] {
        return ReadAll(trace).ends_with(" w 378 00\n");
    })) << "the guardian's power-down ends with the idle transfer";
    ExpectCleanTrace();
    EXPECT_TRUE(ReadAll((dir_.Path() / "replay.sim").string()) ==
                ReadAll((dir_.Path() / "chip.sim").string()))
        << "the trace accounts for everything the chip holds";
}

// The modes the windowed program needs, read from outside its terminal.
std::string PaneModes(const test_support::Tmux& tmux) {
    const std::string pane =
        tmux.Command({"display-message", "-p", "-t", "main", "#{pane_tty}"}).out;
    return test_support::RunCommand({"stty", "-a", "-F", pane.substr(0, pane.find('\n'))}).out;
}

// Under tmux's own command no shell can continue a stopped program (its process group is
// orphaned), and the kernel drops the stop: the terminal is never given back for it, and the
// program goes on with the terminal it needs.
TEST_F(WindowedWriteTest, AStopWithoutJobControlLeavesTheTerminalAsTheProgramNeedsIt) {
    const pid_t pid = StartWriting();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(::kill(pid, SIGTSTP), 0);
    ASSERT_TRUE(WaitFor("Programovani je ukonceno.")) << Screen();
    const std::string modes = PaneModes(*tmux_);
    EXPECT_NE(modes.find("-icanon"), std::string::npos) << modes;
    EXPECT_NE(modes.find("-echo "), std::string::npos) << modes;
    tmux_->SendKeys({"Enter"});
    Quit();
    ExpectCleanTrace();
}

// The start-up's offer of a connection test, taken with no chip in the socket: the test's
// trace shows no moment where the latch and the chip drive P1 together.
TEST_F(WindowedTest, TheConnectionTestOfTheStartUpNeverDrivesP1FromBothSides) {
    Start("", "CIPOVAR_SIM=chip=none");
    for (const char* next : {"Pripojte a zapnete", "Nyni vlozte procesor", "test jeho pripojeni?",
                             "Programator je pripojen", "Inicializace     Alt-Q"}) {
        tmux_->SendKeys({"Enter"}); // the About box, the two prompts, Yes, OK
        ASSERT_TRUE(WaitFor(next)) << Screen();
    }
    Quit();
    ExpectCleanTrace();
}

TEST_F(WindowedTest, ProgramsTheExampleFromTheMenu) {
    Start(std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.bin");
    AnswerStartup();
    tmux_->SendKeys({"M-p"});
    ASSERT_TRUE(WaitFor("Potvrdte pritomnost ATMELu")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor("Programovani je ukonceno.")) << Screen();
    {
        SCOPED_TRACE("while the result box waits, the trace on disk ends idle");
        // The idle step writes it out within its 50 ms wait.
        test_support::PollUntil(test_support::Within(std::chrono::seconds(10)),
                                [&] { return Replayed("replay-waiting.sim").idle; });
        ExpectCleanTrace("replay-waiting.sim");
    }
    tmux_->SendKeys({"Enter"});
    Quit();
    ExpectCleanTrace();
    const sim::ChipModel& model = pc::UsualChipType();
    sim::Chip chip(model, sim::SimOptions{});
    sim::ChipFile((dir_.Path() / "chip.sim").string(), model, [](std::string_view m) {
        ADD_FAILURE() << m;
    }).Load(chip);
    const std::string image = ReadAll(std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.bin");
    ASSERT_FALSE(image.empty());
    ASSERT_LE(image.size(), chip.Flash().size());
    const auto differs =
        std::mismatch(image.begin(), image.end(), chip.Flash().begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    EXPECT_EQ(differs.first - image.begin(), static_cast<long>(image.size()))
        << "the chip holds the example";
}

// The README's first session in a terminal of 80 by 24 (the size most terminals open at): the
// desktop loses its last row, the status line takes row 24, and every step runs as on 25 rows.
TEST_F(WindowedTest, TheFirstSessionRunsInATerminalOfTwentyFourRows) {
    Start(std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.hex", "", {.width = 80, .height = 24});
    EXPECT_EQ(Screen().find("mensi nez 80"), std::string::npos) << Screen();
    AnswerStartup();
    tmux_->SendKeys({"M-p"});
    ASSERT_TRUE(WaitFor("Potvrdte pritomnost ATMELu")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor("Programovani je ukonceno.")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Programovani je ukonceno.")) << Screen();
    tmux_->SendKeys({"F1"});
    ASSERT_TRUE(WaitFor("Napoveda programu Cipovar")) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Napoveda programu Cipovar")) << Screen();
    tmux_->SendKeys({"F9"});
    ASSERT_TRUE(WaitFor("Nastaveni programatoru")) << Screen();
    const auto rows = test_support::Rows(Screen());
    ASSERT_GE(rows.size(), 24u) << Screen();
    EXPECT_NE(rows[1].find("Nastaveni programatoru"), std::string::npos)
        << "the settings dialog at row 1\n"
        << Screen();
    EXPECT_NE(rows[23].find("F1 Napoveda"), std::string::npos) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Nastaveni programatoru")) << Screen();
    tmux_->SendKeys({"M-x"});
    ASSERT_TRUE(WaitFor("Vyjmete procesor z")) << Screen();
    tmux_->SendKeys({"Enter"});
    ExpectRestored("program-exit=0", "Konfigurace");
    ExpectCleanTrace();
}

// In step mode, a click on "~N~ekrokovat" at one prompt does not stay the answer: Enter at the
// next operation's first prompt goes on by one step, and Esc then cancels the command.
TEST_F(WindowedTest, AfterAClickOnNekrokovatTheNextPromptsEnterStepsOnce) {
    Start("/STEP " + std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.hex");
    AnswerStartup();
    tmux_->SendKeys({"M-p"});
    ASSERT_TRUE(WaitFor("Potvrdte pritomnost ATMELu")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor("Cteni signatury")) << "the signature check's first prompt\n" << Screen();
    // Press and release on the button (SGR mouse report, 1-based column and row).
    const std::vector<std::string> rows = test_support::Rows(Screen());
    int row = -1;
    int column = -1;
    for (std::size_t y = 0; y < rows.size() && row < 0; ++y) {
        const std::size_t at = rows[y].find("Nekrokovat");
        if (at != std::string::npos) {
            row = static_cast<int>(y);
            // Columns count characters, not the bytes of the frame's UTF-8 lines.
            column = static_cast<int>(std::count_if(rows[y].begin(), rows[y].begin() + at,
                                                    [](char c) { return (c & 0xC0) != 0x80; }));
        }
    }
    ASSERT_GE(row, 0) << Screen();
    const std::string at = std::to_string(column + 2) + ";" + std::to_string(row + 1);
    tmux_->SendBytes("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    ASSERT_TRUE(WaitFor("Kontrola vymazani")) << "the blank check prompts\n" << Screen();
    ASSERT_TRUE(WaitFor("Zapinam napajeni")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor("Pripojuji RESET")) << "one step on\n" << Screen();
    EXPECT_NE(Screen().find("Kontrola vymazani"), std::string::npos) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitFor("Operace byla zastavena uzivatelem.")) << Screen();
    EXPECT_NE(Screen().find("Procesor je bez napajeni."), std::string::npos) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Operace byla zastavena")) << Screen();
    EXPECT_EQ(Screen().find("Zapis dat"), std::string::npos) << "nothing was written";
    Quit();
    ExpectCleanTrace();
}

// Whether the screen shows a picture in half blocks: a run of upper-half blocks far wider than
// anything the windows draw with them (their buttons' shadows, 13 at most). In 80 by 25 cells
// the 204 by 262 picture is six times smaller, 34 cells wide.
bool ShowsPicture(const std::string& screen) {
    std::string run;
    for (int i = 0; i < 30; ++i) {
        run += "\u2580";
    }
    return screen.find(run) != std::string::npos;
}

// The hidden sequence: the start-up's About (5 to 4), About from the menu (to 3), an invalid
// chip count refused in the settings dialog (to 2), that dialog cancelled (to 1), the erase
// command's confirmation cancelled (to 0); the next About shows the picture, in true-colour
// half blocks here, and a key brings the desktop back.
TEST_F(WindowedTest, TheHiddenSequenceShowsThePictureUntilAKey) {
    Start("", "COLORTERM=truecolor");
    AnswerStartup();
    tmux_->SendKeys({"Escape"}); // the Data menu
    const auto about = [&] {
        tmux_->SendKeys({"M-s"});
        ASSERT_TRUE(WaitFor("O programu")) << Screen();
        tmux_->SendKeys({"p"});
    };
    about();
    ASSERT_TRUE(WaitFor("Programator AT89CX051")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Programator AT89CX051")) << Screen();
    tmux_->SendKeys({"F9"});
    ASSERT_TRUE(WaitFor("Nastaveni programatoru")) << Screen();
    tmux_->SendKeys({"M-o"});
    tmux_->SendKeys({"0"});
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor("Chyba !!!")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Chyba !!!")) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Nastaveni programatoru")) << Screen();
    tmux_->SendKeys({"F8"});
    ASSERT_TRUE(WaitFor("pripravenost pro")) << Screen();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("pripravenost pro")) << Screen();
    about();
    const bool shown = test_support::PollUntil(test_support::Within(std::chrono::seconds(5)),
                                               [&] { return ShowsPicture(tmux_->Capture()); });
    ASSERT_TRUE(shown) << tmux_->Capture();
    EXPECT_EQ(tmux_->Capture().find("Konfigurace"), std::string::npos) << "the whole screen";
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitFor("Konfigurace")) << Screen();
    ASSERT_TRUE(WaitFor("Datovy port   Ridici port")) << Screen();
    EXPECT_FALSE(ShowsPicture(Screen())) << Screen();
    EXPECT_EQ(Screen().find("Programator AT89CX051"), std::string::npos) << "no About box";
    Quit();
    ExpectCleanTrace();
}

// Characters of a captured row (with its escape sequences, capture-pane -e) shown other than
// in reverse video.
int NotReversed(const std::string& row) {
    int count = 0;
    bool reverse = false;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
            const std::size_t end = row.find('m', i);
            std::istringstream params(row.substr(i + 2, end - i - 2));
            std::string param;
            bool any = false;
            while (std::getline(params, param, ';')) {
                any = true;
                if (param.empty() || param == "0" || param == "27") {
                    reverse = false;
                } else if (param == "7") {
                    reverse = true;
                }
            }
            if (!any) {
                reverse = false;
            }
            i = end;
        } else if (static_cast<unsigned char>(row[i]) >= 0x20) {
            count += reverse ? 0 : 1;
        }
    }
    return count;
}

// A monochrome terminal in the C locale: the menu bar and the status line whole in reverse
// video after a full redraw, frames in the terminal's line drawing set, and no byte above
// ASCII sent.
TEST_F(WindowedTest, MonochromeAsciiTerminalGetsWholeInverseBarsAndLineDrawing) {
    Start("", "TERM=xterm-mono LANG=C LC_ALL=C");
    ASSERT_TRUE(tmux_
                    ->Command({"pipe-pane", "-o", "-t", "main",
                               "cat > " + (dir_.Path() / "sent.bin").string()})
                    .exitCode == 0);
    tmux_->Resize(82, 26); // a full redraw, now recorded
    ASSERT_TRUE(WaitFor("Programator AT89CX051")) << Screen();
    const auto bars = [this] {
        const auto rows =
            test_support::Rows(tmux_->Command({"capture-pane", "-p", "-e", "-t", "main"}).out);
        return rows.size() < 26 ? -1 : NotReversed(rows[0]) + NotReversed(rows[25]);
    };
    int notReversed = -1;
    test_support::PollUntil(test_support::Within(std::chrono::seconds(5)), [&] {
        notReversed = bars();
        return notReversed == 0;
    });
    EXPECT_EQ(notReversed, 0) << tmux_->Command({"capture-pane", "-p", "-e"}).out;
    tmux_->Command({"pipe-pane", "-t", "main"});
    const std::string sent = ReadAll(dir_.Path() / "sent.bin");
    EXPECT_NE(sent.find("\x1b(0"), std::string::npos) << "frames in the line drawing set";
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](char c) { return static_cast<unsigned char>(c) >= 0x80; }),
              0);
    AnswerStartup();
    Quit();
    ExpectCleanTrace();
}

TEST_F(WindowedTest, ATooSmallTerminalSaysSoUntilItIsLargeEnough) {
    Start("", "", {.width = 70, .height = 20, .readyText = "mensi nez 80 x 24 znaku"});
    const auto rows = test_support::Rows(Screen());
    ASSERT_GE(rows.size(), 10u) << Screen();
    EXPECT_NE(rows[9].find("Okno terminalu je mensi nez 80 x 24 znaku; zvetsete jej."),
              std::string::npos)
        << Screen();
    EXPECT_EQ(Screen().find("Programator AT89CX051"), std::string::npos) << "nothing clipped";
    tmux_->SendKeys({"Enter"}); // dropped: the About box is still to be seen
    tmux_->Resize(90, 30);
    ASSERT_TRUE(WaitFor("Programator AT89CX051")) << Screen();
    EXPECT_EQ(Screen().find("mensi nez 80 x 24"), std::string::npos) << Screen();
    AnswerStartup();
    Quit();
    ExpectCleanTrace();
}

TEST_F(WindowedTest, NoFileThatIsNoRegularFileHoldsTheStartOrTheOpenDialog) {
    // A FIFO as the palette, a link to /dev/zero as the settings: both count as missing.
    const std::filesystem::path d = dir_.Path();
    ASSERT_EQ(mkfifo((d / "cipovar.pal").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/zero", d / "cipovar.cfg");
    ASSERT_EQ(mkfifo((d / "pipe.bin").c_str(), 0644), 0);
    Start();
    AnswerStartup();
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Cteni z ATMELu")) << "the Data menu closed";
    // F3 with a FIFO named: refused at once with the box of a file that cannot be read.
    tmux_->SendKeys({"F3"});
    ASSERT_TRUE(WaitFor("Otevreni souboru")) << Screen();
    ASSERT_TRUE(WaitFor("pipe.bin")) << "the list shows it";
    tmux_->SendKeys({"C-y"});
    tmux_->SendKeys({"-l", "pipe.bin"});
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitFor("Nastala chyba pri cteni souboru.")) << Screen();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Nastala chyba pri cteni souboru.")) << Screen();
    Quit();
    ExpectCleanTrace();
}

TEST_F(WindowedTest, OpensAHexFileShowsItChangesThePortAndSavesTheSettings) {
    std::filesystem::copy_file(std::string(CIPOVAR_EXAMPLES_DIR) + "/blink.hex",
                               dir_.Path() / "blink.hex");
    Start();
    AnswerStartup();
    // Each key on its own: an Esc that runs into the next key's sequence would read as Alt.
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Cteni z ATMELu")) << "the Data menu closed";
    tmux_->SendKeys({"C-F3"});
    ASSERT_TRUE(WaitFor("Otevreni HEX souboru")) << Screen();
    ASSERT_TRUE(WaitFor("blink.hex")) << "the .HEX wildcard lists the lower-case file";
    tmux_->SendKeys({"C-y"});
    tmux_->SendKeys({"-l", "blink.hex"});
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Otevreni HEX souboru")) << Screen();
    tmux_->SendKeys({"M-v"});
    ASSERT_TRUE(WaitFor("Prohlizeni obsahu pracovni pameti")) << Screen();
    EXPECT_TRUE(WaitFor("0000  B2 90 7D 05")) << "the example's first bytes";
    tmux_->SendKeys({"Escape"});
    ASSERT_TRUE(WaitGone("Prohlizeni obsahu pracovni pameti")) << Screen();
    tmux_->SendKeys({"F9"});
    ASSERT_TRUE(WaitFor("Nastaveni programatoru")) << Screen();
    // Alt+V goes to the port buttons; the arrow selects LPT2; Enter presses OK.
    tmux_->SendKeys({"M-v"});
    tmux_->SendKeys({"Right"});
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(WaitGone("Nastaveni programatoru")) << Screen();
    tmux_->SendKeys({"S-F2"});
    ASSERT_TRUE(WaitFor("Konfigurace byla ulozena.")) << Screen();
    tmux_->SendKeys({"Enter"});
    Quit();
    const std::string settings = ReadAll((dir_.Path() / "cipovar.cfg").string());
    ASSERT_EQ(settings.size(), 22u);
    EXPECT_EQ(settings[14], 1) << "PortIndex: LPT2";
    EXPECT_EQ(settings[15], 0);
    const std::string trace = ReadAll((dir_.Path() / "trace.txt").string());
    EXPECT_NE(trace.find(" w 27A "), std::string::npos) << "the board re-initialised on LPT2";
}

} // namespace
