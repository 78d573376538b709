// tvdemo and cipovar in a real xterm (Debian's, default settings, UTF-8 locale) on a virtual X
// server: keys and clicks go in through XTEST as a keyboard and a mouse would give them (xterm
// ignores synthetic events), the screen is read back by replaying what xterm logged of the
// program's output. Where no X server can start, the tests say so and are skipped.
#include "pc/screen/CellBuffer.h"
#include "sim/Chip.h"
#include "sim/ChipFile.h"
#include "support/PollUntil.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TraceReplay.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::ReadAll;
using Clock = std::chrono::steady_clock;

constexpr int kColumns = 80;
constexpr int kRows = 25;
// Generous: the sanitizer build runs beside the whole suite on a shared machine.
constexpr auto kPatience = std::chrono::seconds(30);

bool OnPath(const std::string& program) {
    return test_support::RunCommand({"sh", "-c", "command -v " + program}).exitCode == 0;
}

// Enough of a terminal to replay what a program draws: cursor placement, clearing, the
// alternate screen, UTF-8 glyphs, no autowrap. Colours and modes are passed over.
class ReplayedScreen {
public:
    explicit ReplayedScreen(const std::string& bytes)
        : rows_(kRows, std::u32string(kColumns, U' ')) {
        std::size_t i = 0;
        while (i < bytes.size()) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1b) {
                i = Escape(bytes, i + 1);
            } else if (c == '\r') {
                x_ = 0;
                ++i;
            } else if (c == '\n') {
                y_ = std::min(y_ + 1, kRows - 1);
                ++i;
            } else if (c < 0x20) {
                ++i;
            } else {
                const pc::Utf8Step step = pc::DecodeUtf8Step(std::string_view(bytes).substr(i));
                if (step.status == pc::Utf8Step::Status::Incomplete) {
                    break; // the rest is still on its way
                }
                i += step.length;
                rows_[static_cast<std::size_t>(y_)][static_cast<std::size_t>(x_)] =
                    step.status == pc::Utf8Step::Status::Decoded ? step.glyph : U'\uFFFD';
                x_ = std::min(x_ + 1, kColumns - 1);
            }
        }
    }

    std::string Text() const {
        std::string text;
        for (const std::u32string& row : rows_) {
            for (const char32_t glyph : row) {
                pc::AppendUtf8(text, glyph);
            }
            text += '\n';
        }
        return text;
    }

private:
    // The sequence after an Esc at bytes[at]; returns where the next one starts.
    std::size_t Escape(const std::string& bytes, std::size_t at) {
        if (at >= bytes.size()) {
            return at;
        }
        if (bytes[at] != '[') {
            return at + 1; // Esc and one character (keypad modes)
        }
        std::size_t end = at + 1;
        while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
            ++end;
        }
        if (end >= bytes.size()) {
            return end;
        }
        Csi(bytes.substr(at + 1, end - at - 1), bytes[end]);
        return end + 1;
    }

    void Csi(const std::string& text, char final) {
        std::vector<int> params{0};
        for (const char ch : text) {
            if (ch == ';') {
                params.push_back(0);
            } else if (ch >= '0' && ch <= '9') {
                params.back() = params.back() * 10 + (ch - '0');
            }
        }
        const bool dec = !text.empty() && text[0] == '?';
        switch (final) {
        case 'H':
        case 'f':
            y_ = std::clamp(params[0], 1, kRows) - 1;
            x_ = params.size() > 1 ? std::clamp(params[1], 1, kColumns) - 1 : 0;
            break;
        case 'C':
            x_ = std::min(x_ + std::max(params[0], 1), kColumns - 1);
            break;
        case 'J':
            if (params[0] == 2) {
                Clear();
            }
            break;
        case 'h':
        case 'l':
            if (dec && params[0] == 1049) {
                Clear();
            }
            break;
        default:
            break;
        }
    }

    void Clear() {
        for (std::u32string& row : rows_) {
            row.assign(kColumns, U' ');
        }
    }

    std::vector<std::u32string> rows_;
    int x_ = 0;
    int y_ = 0;
};

// A virtual X server of its own (on a display number it chooses itself, so parallel tests do
// not meet) with one xterm in it running a shell script.
class XtermSession {
public:
    ~XtermSession() {
        Stop(xterm_);
        Stop(server_);
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // Starts the X server; empty when it runs and takes clients, otherwise why not.
    std::string StartServer() {
        for (const char* program : {"Xvfb", "xterm", "xdotool"}) {
            if (!OnPath(program)) {
                return std::string(program) + " is not installed (scripts/install-deps.sh)";
            }
        }
        char pattern[] = "/tmp/cipovar-xterm-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            return "no temporary folder";
        }
        dir_ = pattern;
        if (std::string why = SpawnServer(); !why.empty()) {
            return why;
        }
        ::setenv("DISPLAY", display_.c_str(), 1);
        if (test_support::PollUntil(test_support::Within(kPatience), [] {
                return test_support::RunCommand({"xdotool", "getdisplaygeometry"}).exitCode == 0;
            })) {
            return {};
        }
        return "the X server on " + display_ + " takes no clients";
    }

    // Opens the xterm running the shell script in the test's folder; false when its window
    // never came.
    bool StartXterm(const std::string& script) {
        // An xterm that gives up before its window is mapped (it met the new server too early,
        // or a loaded machine starved it) is started again, a few times.
        for (int attempt = 0; attempt < 3 && window_.empty(); ++attempt) {
            SpawnXterm(script);
            test_support::PollUntil(
                test_support::Within(kPatience),
                [this] {
                    const auto found =
                        test_support::RunCommand({"xdotool", "search", "--class", "xterm"});
                    if (found.exitCode == 0 && !found.out.empty()) {
                        window_ = found.out.substr(0, found.out.find('\n'));
                        return true;
                    }
                    int status = 0;
                    if (::waitpid(xterm_, &status, WNOHANG) == xterm_) {
                        xterm_ = -1;
                        return true;
                    }
                    return false;
                },
                std::chrono::milliseconds(50));
        }
        if (window_.empty()) {
            return false;
        }
        test_support::RunCommand(
            {"xdotool", "windowfocus", window_, "mousemove", "--window", window_, "4", "4"});
        return true;
    }

    // What xterm wrote to its error output, for a test that failed to see its window.
    std::string XtermErrors() const { return ReadAll(dir_ / "xterm-errors.txt"); }

    const fs::path& Dir() const { return dir_; }

    // Keys as xdotool names them, separated by blanks ("alt+s", "shift+F2 Return"), typed
    // through XTEST.
    void Key(const std::string& keys) {
        std::vector<std::string> command{"xdotool", "key", "--clearmodifiers"};
        for (std::size_t at = 0; at < keys.size();) {
            const std::size_t end = std::min(keys.find(' ', at), keys.size());
            command.push_back(keys.substr(at, end - at));
            at = end + 1;
        }
        test_support::RunCommand(command);
    }
    // A left click on a cell (0-based), from the window's size in pixels.
    void Click(int column, int row) {
        const auto geometry =
            test_support::RunCommand({"xdotool", "getwindowgeometry", "--shell", window_}).out;
        const int width = Value(geometry, "WIDTH=");
        const int height = Value(geometry, "HEIGHT=");
        const int x = (2 * column + 1) * width / (2 * kColumns);
        const int y = (2 * row + 1) * height / (2 * kRows);
        test_support::RunCommand({"xdotool", "mousemove", "--window", window_, std::to_string(x),
                                  std::to_string(y), "click", "1"});
    }

    // The screen as the program has drawn it so far.
    std::string Screen() const { return ReplayedScreen(ReadAll(dir_ / "screen.log")).Text(); }
    bool WaitFor(const std::string& text, Clock::duration patience = kPatience) {
        return test_support::PollUntil(test_support::Within(patience),
                                       [&] { return Screen().find(text) != std::string::npos; });
    }
    bool WaitGone(const std::string& text) {
        return test_support::PollUntil(test_support::Within(kPatience),
                                       [&] { return Screen().find(text) == std::string::npos; });
    }
    bool WaitForFile(const std::string& name) {
        return test_support::PollUntil(test_support::Within(kPatience),
                                       [&] { return fs::exists(dir_ / name); });
    }

private:
    static int Value(const std::string& text, const std::string& name) {
        const auto at = text.find(name);
        return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + name.size());
    }

    std::string SpawnServer() {
        int numbers[2];
        if (::pipe(numbers) != 0) {
            return "no pipe";
        }
        server_ = ::fork();
        if (server_ == 0) {
            ::close(numbers[0]);
            const std::string fd = std::to_string(numbers[1]);
            ::freopen("/dev/null", "w", stderr);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(numbers[1]);
        // The server writes its display number once it accepts clients.
        std::string number;
        pollfd ready{numbers[0], POLLIN, 0};
        const auto deadline = Clock::now() + kPatience;
        while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
            if (::poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char chunk[32];
            const ssize_t n = ::read(numbers[0], chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            number.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(numbers[0]);
        if (number.find('\n') == std::string::npos) {
            return "no X server could start (Xvfb gave no display)";
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return {};
    }

    void SpawnXterm(const std::string& script) {
        xterm_ = ::fork();
        if (xterm_ == 0) {
            ::setenv("LC_ALL", "C.UTF-8", 1);
            ::unsetenv("TMUX");
            ::unsetenv("STY");
            ::unsetenv("NO_COLOR");
            const std::string log = (dir_ / "screen.log").string();
            const std::string errors = (dir_ / "xterm-errors.txt").string();
            std::FILE* sink = std::freopen(errors.c_str(), "a", stderr);
            (void)sink;
            const std::string command = "cd '" + dir_.string() + "' && " + script;
            ::execlp("xterm", "xterm", "-geometry", "80x25", "-l", "-lf", log.c_str(), "-e", "sh",
                     "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }

    static void Stop(pid_t& pid) {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
            pid = -1;
        }
    }

    fs::path dir_;
    pid_t server_ = -1;
    pid_t xterm_ = -1;
    std::string display_;
    std::string window_;
};

// One program in the xterm, run by a shell that notes the terminal's modes before and after it
// and its exit status.
class ProgramInXterm : public testing::Test {
protected:
    // Starts the X server and the xterm with the command line; skips the test where no X
    // server can start.
    void Open(const std::string& program) {
        const std::string modes = TERMINAL_MODES_BINARY;
        const std::string script = "'" + modes + "' before.txt; " + program +
                                   "; echo $? > status.part; '" + modes +
                                   "' after.txt; mv status.part status.txt";
        if (const std::string why = xterm_.StartServer(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        ASSERT_TRUE(xterm_.StartXterm(script))
            << "xterm opened no window: " << xterm_.XtermErrors();
    }

    // The program has ended with 0, and xterm has its modes as before.
    void ExpectEndedWithTheModesGivenBack() {
        ASSERT_TRUE(xterm_.WaitForFile("status.txt")) << xterm_.Screen();
        EXPECT_EQ(ReadAll(xterm_.Dir() / "status.txt"), "0\n");
        const std::string before = ReadAll(xterm_.Dir() / "before.txt");
        EXPECT_NE(before.find("1036=2\n1039=2\n"), std::string::npos)
            << "xterm as it comes: Alt sets the eighth bit\n"
            << before;
        EXPECT_EQ(ReadAll(xterm_.Dir() / "after.txt"), before);
    }

    XtermSession xterm_;
};

class TvdemoInXterm : public ProgramInXterm {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Open(std::string("'") + TVDEMO_BINARY + "'"));
        if (IsSkipped()) {
            return;
        }
        ASSERT_TRUE(xterm_.WaitFor("Alt-X Konec")) << xterm_.Screen();
    }

    // Alt+X and Enter on "Ano" end the demo.
    void Quit() {
        xterm_.Key("alt+x");
        ASSERT_TRUE(xterm_.WaitFor("Ukoncit ukazku?")) << xterm_.Screen();
        xterm_.Key("Return");
        ExpectEndedWithTheModesGivenBack();
    }
};

TEST_F(TvdemoInXterm, AltLetterOpensTheMenuAndAltXEndsTheDemo) {
    xterm_.Key("alt+s");
    ASSERT_TRUE(xterm_.WaitFor("Dialog...")) << xterm_.Screen();
    EXPECT_NE(xterm_.Screen().find("klavesa 1F00 shift 08"), std::string::npos) << xterm_.Screen();
    xterm_.Key("Escape");
    Quit();
}

TEST_F(TvdemoInXterm, ShiftAndCtrlFunctionKeysArriveWithTheirPcCodes) {
    xterm_.Key("shift+F2");
    ASSERT_TRUE(xterm_.WaitFor("klavesa 5500 shift 02")) << xterm_.Screen();
    xterm_.Key("ctrl+F8"); // Ctrl+F5 would start moving the window
    ASSERT_TRUE(xterm_.WaitFor("klavesa 6500 shift 04")) << xterm_.Screen();
    Quit();
}

TEST_F(TvdemoInXterm, MouseClickOpensTheMenu) {
    xterm_.Click(2, 0); // "Soubor" in the menu bar
    ASSERT_TRUE(xterm_.WaitFor("Dialog...")) << xterm_.Screen();
    EXPECT_NE(xterm_.Screen().find("mys dole 2,0"), std::string::npos) << xterm_.Screen();
    xterm_.Key("Escape");
    xterm_.Key("Escape");
    Quit();
}

// Alt sends Esc now, and a letter with a diacritic is still a letter in an input line.
TEST_F(TvdemoInXterm, LetterWithADiacriticIsTypedIntoAnInputLine) {
    xterm_.Key("F2");
    ASSERT_TRUE(xterm_.WaitFor("Ukazkovy dialog")) << xterm_.Screen();
    xterm_.Key("P eacute Return");
    ASSERT_TRUE(xterm_.WaitFor("Jmeno: P\u00e9")) << xterm_.Screen();
    xterm_.Key("Return");
    Quit();
}

// cipovar on the simulated board: the chip file and the port trace stay in the test's folder,
// where the example is copied so that the command line reads as a user would type it.
class CipovarInXterm : public ProgramInXterm {
protected:
    // An item of the open "Data" menu.
    static constexpr const char* kDataMenuOpen = "Inicializace     Alt-Q";

    void SetUp() override {
        const std::string program =
            "mkdir examples && cp '" CIPOVAR_EXAMPLES_DIR "/blink.hex' examples/ && "
            "CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=\"$PWD/chip.sim\" CIPOVAR_TRACE=\"$PWD/trace.txt\" "
            "'" CIPOVAR_BINARY "' examples/blink.hex 2> stderr.txt";
        Open(program);
    }

    std::string Shown() const {
        return xterm_.Screen() + "cipovar's errors:\n" + ReadAll(xterm_.Dir() / "stderr.txt");
    }

    // Every box of the start-up is answered with Enter once its text shows, until the "Data"
    // menu is open. The two prompts must come; the About box before them is answered when it
    // shows, this run is not about the start-up's order.
    void AnswerStartup() {
        struct StartupBox {
            std::string text;
            bool required;
            bool answered;
        };
        std::vector<StartupBox> boxes{{"Programator AT89CX051", false, false},
                                      {"Pripojte a zapnete", true, false},
                                      {"Nyni vlozte procesor", true, false}};
        const bool reached = test_support::PollUntil(
            test_support::Within(kPatience),
            [&] {
                const std::string screen = xterm_.Screen();
                if (screen.find(kDataMenuOpen) != std::string::npos) {
                    return true;
                }
                for (StartupBox& box : boxes) {
                    if (!box.answered && screen.find(box.text) != std::string::npos) {
                        xterm_.Key("Return");
                        box.answered = true;
                        EXPECT_TRUE(xterm_.WaitGone(box.text)) << "the box stays after Enter\n"
                                                               << Shown();
                    }
                }
                return false;
            },
            std::chrono::milliseconds(50));
        ASSERT_TRUE(reached) << "the start-up never reached the menu\n" << Shown();
        for (const StartupBox& box : boxes) {
            EXPECT_TRUE(box.answered || !box.required) << "no box said: " << box.text;
        }
    }

    // The chip file holds the example from the first address and nothing else.
    void ExpectTheExampleIn(const std::string& chipFile) {
        const sim::ChipModel& model = pc::UsualChipType();
        sim::Chip chip(model, sim::SimOptions{});
        sim::ChipFile(chipFile, model, [](std::string_view m) { ADD_FAILURE() << m; }).Load(chip);
        const std::string example = ReadAll(CIPOVAR_EXAMPLES_DIR "/blink.bin");
        ASSERT_FALSE(example.empty());
        ASSERT_LE(example.size(), chip.Flash().size());
        std::vector<std::uint8_t> expected(chip.Flash().size(), 0xFF);
        std::copy(example.begin(), example.end(), expected.begin());
        EXPECT_EQ(chip.Flash(), expected) << chipFile;
    }

    // The trace, replayed on a fresh board, breaks no rule, ends idle and programs the example.
    void ExpectCleanTrace() {
        const std::string replayChip = (xterm_.Dir() / "replay.sim").string();
        const test_support::Replay replay =
            test_support::ReplayTrace((xterm_.Dir() / "trace.txt").string(), "", "", replayChip);
        ASSERT_TRUE(replay.opened) << "no trace written";
        EXPECT_EQ(replay.badLine, "") << "every line an access, time going forward";
        EXPECT_GT(replay.accesses, 0);
        EXPECT_TRUE(replay.idle) << "the board is left idle";
        EXPECT_TRUE(replay.violations.empty()) << replay.violationsText;
        ExpectTheExampleIn(replayChip);
    }
};

TEST_F(CipovarInXterm, AltPProgramsTheExampleAndAltXQuits) {
    AnswerStartup();
    xterm_.Key("Escape");
    ASSERT_TRUE(xterm_.WaitGone(kDataMenuOpen)) << "Esc closes the menu\n" << Shown();
    xterm_.Key("alt+p");
    ASSERT_TRUE(xterm_.WaitFor("Potvrdte pritomnost ATMELu")) << Shown();
    xterm_.Key("Return");
    // The chip is written in real time, a few seconds; the sanitizer build takes longer.
    ASSERT_TRUE(xterm_.WaitFor("Programovani je ukonceno.", std::chrono::minutes(2))) << Shown();
    xterm_.Key("Return");
    ASSERT_TRUE(xterm_.WaitGone("Programovani je ukonceno.")) << Shown();
    xterm_.Key("alt+x");
    ASSERT_TRUE(xterm_.WaitFor("Vyjmete procesor z")) << Shown();
    xterm_.Key("Return");
    ExpectEndedWithTheModesGivenBack();
    EXPECT_EQ(ReadAll(xterm_.Dir() / "stderr.txt"), "");
    ExpectTheExampleIn((xterm_.Dir() / "chip.sim").string());
    ExpectCleanTrace();
}

} // namespace
