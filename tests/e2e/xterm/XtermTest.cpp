// tvdemo and cipovar in a real xterm (Debian's, default settings, UTF-8 locale) on a virtual X
// server: keys and clicks go in through XTEST as a keyboard and a mouse would give them (xterm
// ignores synthetic events), the screen is read back by replaying what xterm logged of the
// program's output. Where no X server can start, the tests say so and are skipped.
#include "pc/screen/CellBuffer.h"
#include "pc/screen/ColourContrast.h"
#include "sim/Chip.h"
#include "sim/ChipFile.h"
#include "support/PollUntil.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TerminalRun.h"
#include "support/Tmux.h"
#include "support/TraceReplay.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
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
    // The xterm's size in characters ("80x25" unless set before StartXterm).
    void SetGeometry(std::string geometry) { geometry_ = std::move(geometry); }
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
    std::string XtermErrors() const { return ReadAll(xtermErrors_); }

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

    // The window's pixels as the X server shows them, in ImageMagick's PPM; empty where import
    // failed.
    std::string Screenshot() const {
        const fs::path file = dir_ / "window.ppm";
        test_support::RunCommand({"import", "-window", window_, "-depth", "8", file.string()});
        return ReadAll(file);
    }
    // The window's size in pixels.
    std::pair<int, int> WindowSize() const {
        const auto geometry =
            test_support::RunCommand({"xdotool", "getwindowgeometry", "--shell", window_}).out;
        return {Value(geometry, "WIDTH="), Value(geometry, "HEIGHT=")};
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
        // The server writes its display number to its standard output once it accepts clients.
        test_support::ProgramOptions options;
        options.outputToPipe = true;
        const test_support::Started server = test_support::StartProgram(
            "Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"},
            dir_.string(), options);
        if (server.pid < 0) {
            return "no pipe";
        }
        server_ = server.pid;
        std::string number;
        pollfd ready{server.output, POLLIN, 0};
        const auto deadline = Clock::now() + kPatience;
        while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
            if (::poll(&ready, 1, 100) <= 0) {
                continue;
            }
            char chunk[32];
            const ssize_t n = ::read(server.output, chunk, sizeof chunk);
            if (n <= 0) {
                break;
            }
            number.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(server.output);
        if (number.find('\n') == std::string::npos) {
            return "no X server could start (Xvfb gave no display)";
        }
        display_ = ":" + number.substr(0, number.find('\n'));
        return {};
    }

    void SpawnXterm(const std::string& script) {
        test_support::ProgramOptions options;
        options.directory = dir_.string();
        options.environment = {{"LC_ALL", "C.UTF-8"}, {"TMUX", {}}, {"STY", {}}, {"NO_COLOR", {}}};
        const test_support::Started xterm =
            test_support::StartProgram("xterm",
                                       {"-geometry", geometry_, "-l", "-lf",
                                        (dir_ / "screen.log").string(), "-e", "sh", "-c", script},
                                       dir_.string(), options);
        xterm_ = xterm.pid;
        xtermErrors_ = xterm.errFile;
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
    std::string geometry_ = "80x25";
    pid_t server_ = -1;
    pid_t xterm_ = -1;
    std::string xtermErrors_;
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
        if (const std::string why = xterm_.StartServer(); !why.empty()) {
            GTEST_SKIP() << why;
        }
        const std::string script = test_support::RecordedTerminalRun(
            program, xterm_.Dir(), test_support::Quoted(TERMINAL_MODES_BINARY) + " {}");
        ASSERT_TRUE(xterm_.StartXterm(script))
            << "xterm opened no window: " << xterm_.XtermErrors();
    }

    // The program has ended with 0, and xterm has its modes as before.
    void ExpectEndedWithTheModesGivenBack() {
        ASSERT_TRUE(xterm_.WaitForFile(test_support::kExitStatus)) << xterm_.Screen();
        EXPECT_EQ(ReadAll(xterm_.Dir() / test_support::kExitStatus), "0\n");
        const std::string before = ReadAll(xterm_.Dir() / test_support::kModesBefore);
        EXPECT_NE(before.find("1036=2\n1039=2\n"), std::string::npos)
            << "xterm as it comes: Alt sets the eighth bit\n"
            << before;
        EXPECT_EQ(ReadAll(xterm_.Dir() / test_support::kModesAfter), before);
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

    // Alt+P, Enter on the presence box, the write in real time, Enter on its result.
    void ProgramTheExample() {
        xterm_.Key("alt+p");
        ASSERT_TRUE(xterm_.WaitFor("Potvrdte pritomnost ATMELu")) << Shown();
        xterm_.Key("Return");
        // A few seconds; the sanitizer build takes longer.
        ASSERT_TRUE(xterm_.WaitFor("Programovani je ukonceno.", std::chrono::minutes(2)))
            << Shown();
        xterm_.Key("Return");
        ASSERT_TRUE(xterm_.WaitGone("Programovani je ukonceno.")) << Shown();
    }

    // Alt+X and Enter end the program, which said nothing on standard error and left the
    // example in the chip.
    void QuitWithTheExampleWritten() {
        xterm_.Key("alt+x");
        ASSERT_TRUE(xterm_.WaitFor("Vyjmete procesor z")) << Shown();
        xterm_.Key("Return");
        ExpectEndedWithTheModesGivenBack();
        EXPECT_EQ(ReadAll(xterm_.Dir() / "stderr.txt"), "");
        ExpectTheExampleIn((xterm_.Dir() / "chip.sim").string());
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

// A picture in PPM (P6, 8 bits a component), as import writes it.
struct Picture {
    int width = 0;
    int height = 0;
    std::string pixels; // red, green, blue a pixel, rows from the top

    static Picture FromPpm(const std::string& ppm) {
        Picture picture;
        std::size_t at = 0;
        std::vector<int> header;
        while (header.size() < 4 && at < ppm.size()) {
            if (ppm[at] == '#') {
                at = ppm.find('\n', at);
                continue;
            }
            if (std::isspace(static_cast<unsigned char>(ppm[at])) != 0) {
                ++at;
                continue;
            }
            const std::size_t end = ppm.find_first_of(" \t\r\n", at);
            const std::string word = ppm.substr(at, end - at);
            header.push_back(header.empty() ? (word == "P6" ? 6 : 0) : std::atoi(word.c_str()));
            at = end;
        }
        if (header.size() == 4 && header[0] == 6 && header[3] == 255) {
            picture.width = header[1];
            picture.height = header[2];
            picture.pixels = ppm.substr(at + 1);
        }
        return picture;
    }
    pc::Rgb At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
        return {static_cast<std::uint8_t>(pixels[i]), static_cast<std::uint8_t>(pixels[i + 1]),
                static_cast<std::uint8_t>(pixels[i + 2])};
    }
    bool Whole() const {
        return width > 0 && pixels.size() >= static_cast<std::size_t>(width) * height * 3;
    }
};

// The settings dialog with the focus on its first check box, as xterm shows it: the item's
// cells read back from a screenshot (the paper the commonest colour, the letters the next)
// keep the contrast a VGA gives white on light grey.
class SettingsColoursInXterm : public ProgramInXterm,
                               public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Open(std::string(GetParam()) +
             " CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=\"$PWD/chip.sim\" '" CIPOVAR_BINARY
             "' 2> stderr.txt");
    }
};

TEST_P(SettingsColoursInXterm, TheFocusedCheckBoxReadsAtLeastAsOnAVga) {
    if (IsSkipped()) {
        return;
    }
    if (!OnPath("import")) {
        GTEST_SKIP() << "ImageMagick's import is not installed (scripts/install-deps.sh)";
    }
    // The start-up's boxes, then the settings dialog over the closed menu.
    for (const char* box :
         {"Programator AT89CX051", "Pripojte a zapnete", "Nyni vlozte procesor"}) {
        ASSERT_TRUE(xterm_.WaitFor(box)) << xterm_.Screen();
        xterm_.Key("Return");
        ASSERT_TRUE(xterm_.WaitGone(box)) << xterm_.Screen();
    }
    // Esc closes the "Data" menu; F9 only after it, or the two would read as Alt+F9.
    const std::string menuItem = "Inicializace     Alt-Q";
    ASSERT_TRUE(xterm_.WaitFor(menuItem)) << xterm_.Screen();
    xterm_.Key("Escape");
    ASSERT_TRUE(xterm_.WaitGone(menuItem)) << xterm_.Screen();
    xterm_.Key("F9");
    const std::string item = "Overovat vymazani";
    ASSERT_TRUE(xterm_.WaitFor(item)) << xterm_.Screen();
    // The focused item and, for comparison, the one below it; found on the replayed screen.
    const std::string screen = xterm_.Screen();
    const std::size_t at = screen.find(item);
    const int row = static_cast<int>(std::count(screen.begin(), screen.begin() + at, '\n'));
    const std::size_t rowStart =
        screen.rfind('\n', at) == std::string::npos ? 0 : screen.rfind('\n', at) + 1;
    // Columns are characters: UTF-8 bytes that do not continue one.
    const int column = static_cast<int>(
        std::count_if(screen.begin() + static_cast<std::ptrdiff_t>(rowStart),
                      screen.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    const int width = static_cast<int>(item.size());
    // Give xterm a moment to paint what it logged.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Picture picture = Picture::FromPpm(xterm_.Screenshot());
    ASSERT_TRUE(picture.Whole()) << "no screenshot";
    const auto [windowWidth, windowHeight] = xterm_.WindowSize();
    ASSERT_GT(windowWidth, 0);
    // The two commonest colours in a row of cells.
    const auto colours = [&](int cellRow) {
        std::map<pc::Rgb, int> counts;
        for (int x = column * windowWidth / kColumns; x < (column + width) * windowWidth / kColumns;
             ++x) {
            for (int y = cellRow * windowHeight / kRows + 1;
                 y < (cellRow + 1) * windowHeight / kRows - 1; ++y) {
                if (x < picture.width && y < picture.height) {
                    ++counts[picture.At(x, y)];
                }
            }
        }
        std::vector<std::pair<int, pc::Rgb>> byCount;
        for (const auto& [colour, count] : counts) {
            byCount.emplace_back(count, colour);
        }
        std::sort(byCount.rbegin(), byCount.rend());
        EXPECT_GE(byCount.size(), 2u) << "row " << cellRow << " shows letters on paper";
        return byCount.size() >= 2 ? std::make_pair(byCount[0].second, byCount[1].second)
                                   : std::make_pair(pc::Rgb{}, pc::Rgb{});
    };
    const auto [paper, letters] = colours(row);
    const double vga = pc::ContrastRatio({0xFF, 0xFF, 0xFF}, {0xAA, 0xAA, 0xAA});
    const double shown = pc::ContrastRatio(paper, letters);
    EXPECT_GE(shown, pc::LeastContrastKept(vga))
        << "paper " << int{paper[0]} << "," << int{paper[1]} << "," << int{paper[2]} << " letters "
        << int{letters[0]} << "," << int{letters[1]} << "," << int{letters[2]};
    EXPECT_GT(pc::RelativeLuminance(letters), pc::RelativeLuminance(paper))
        << "white letters on grey stay the lighter";
    // The next item, not focused: black on the same paper.
    const auto [otherPaper, otherLetters] = colours(row + 1);
    EXPECT_EQ(otherPaper, paper);
    EXPECT_GE(pc::ContrastRatio(otherPaper, otherLetters), 3.0);
    xterm_.Key("Escape");
    ASSERT_TRUE(xterm_.WaitGone(item)) << xterm_.Screen();
    xterm_.Key("alt+x");
    ASSERT_TRUE(xterm_.WaitFor("Vyjmete procesor z")) << xterm_.Screen();
    xterm_.Key("Return");
    ExpectEndedWithTheModesGivenBack();
}

// xterm as it comes (256 colours, whatever TERM says), and told to take true colour.
INSTANTIATE_TEST_SUITE_P(Colours, SettingsColoursInXterm,
                         testing::Values("COLORTERM=", "COLORTERM=truecolor"));

TEST_F(CipovarInXterm, AltPProgramsTheExampleAndAltXQuits) {
    AnswerStartup();
    xterm_.Key("Escape");
    ASSERT_TRUE(xterm_.WaitGone(kDataMenuOpen)) << "Esc closes the menu\n" << Shown();
    ASSERT_NO_FATAL_FAILURE(ProgramTheExample());
    QuitWithTheExampleWritten();
    ExpectCleanTrace();
}

// xterm as it comes opens 80 by 24: the README's first session runs there as it is, the window
// keeps its size, and the status line takes the last row.
class CipovarInA24RowXterm : public CipovarInXterm {
protected:
    void SetUp() override {
        xterm_.SetGeometry("80x24");
        CipovarInXterm::SetUp();
    }
};

TEST_F(CipovarInA24RowXterm, TheFirstSessionRunsAsOnTwentyFiveRows) {
    const std::pair<int, int> opened = xterm_.WindowSize();
    AnswerStartup();
    EXPECT_EQ(xterm_.Screen().find("mensi nez 80"), std::string::npos) << Shown();
    ASSERT_NO_FATAL_FAILURE(ProgramTheExample());
    xterm_.Key("F1");
    ASSERT_TRUE(xterm_.WaitFor("Napoveda programu Cipovar")) << Shown();
    xterm_.Key("Escape");
    ASSERT_TRUE(xterm_.WaitGone("Napoveda programu Cipovar")) << Shown();
    std::vector<std::string> rows;
    for (std::istringstream lines(xterm_.Screen());
         rows.emplace_back(), std::getline(lines, rows.back());) {
    }
    ASSERT_GE(rows.size(), 24u);
    EXPECT_NE(rows[23].find("F1 Napoveda"), std::string::npos) << "the status line on row 24\n"
                                                               << Shown();
    EXPECT_EQ(xterm_.WindowSize(), opened) << "the program asked for no other size";
    QuitWithTheExampleWritten();
    ExpectCleanTrace();
}

} // namespace
