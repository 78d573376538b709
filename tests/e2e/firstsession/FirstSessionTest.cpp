// The README's first session as a new user meets it: a fresh copy of the source tree (the
// files git keeps or would keep, no build folder), scripts/run.sh started in a terminal (tmux),
// and the README's steps: Enter on the About box, Enter and Enter on the two prompts, Alt+P and
// Enter to program the example, Enter on the result, F1 for help, Esc, Alt+X and Enter. Then
// the same session once more, where the simulated chip kept between runs holds the example: the
// README's keys answer "Smazat jej?" with A, confirm the erase with Enter and close its box.
#include "support/PollUntil.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TerminalRun.h"
#include "support/Tmux.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using test_support::Tmux;

// The files of the source tree that a clone would hold: those git tracks and those it would
// add (not ignored), as they are now.
bool CopySourceTree(const fs::path& from, const fs::path& to) {
    const test_support::Finished list =
        test_support::RunCommand({"git", "-C", from.string(), "ls-files", "-z", "--cached",
                                  "--others", "--exclude-standard"});
    const std::string& names = list.out;
    const bool listed = list.exitCode == 0 && !names.empty();
    for (std::size_t start = 0, end; listed && (end = names.find('\0', start)) != std::string::npos;
         start = end + 1) {
        const fs::path name = names.substr(start, end - start);
        if (fs::is_regular_file(from / name)) { // a tracked file removed from the tree is not
            fs::create_directories((to / name).parent_path());
            fs::copy_file(from / name, to / name, fs::copy_options::copy_symlinks);
        }
    }
    return listed;
}

// Waits for a text while a build runs: a look every second, up to the deadline.
bool WaitLong(Tmux& tmux, const std::string& text, std::chrono::minutes limit) {
    return test_support::PollUntil(
        test_support::Within(limit),
        [&] { return tmux.WaitFor(text, std::chrono::milliseconds(0)); }, std::chrono::seconds(1));
}

TEST(FirstSession, RunShOnAFreshCopyProgramsTheExampleAndOpensTheHelp) {
    if (!test_support::TmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh test installs it)";
    }
    test_support::TempDir dir;
    const fs::path tree = dir.Path() / "cipovar";
    if (!CopySourceTree(PROJECT_SOURCE_DIR, tree)) {
        GTEST_SKIP() << "the source tree is not a git checkout";
    }
    ASSERT_FALSE(fs::exists(tree / "build")) << "a fresh copy has no build folder";
    const std::string d = dir.Path().string();
    const std::string run =
        "cd " + test_support::Quoted(tree.string()) +
        " && CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=" + test_support::Quoted(d + "/chip.sim") +
        " JOBS=4 scripts/run.sh";
    // Two sessions, one after the other, each noting how it ended in a folder of its own.
    const fs::path first = dir.Path() / "first", second = dir.Path() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    Tmux tmux("sh -c " + test_support::Quoted(test_support::RecordedTerminalRun(run, first) + "; " +
                                              test_support::RecordedTerminalRun(run, second) +
                                              "; exec sleep 600"),
              80, 25, dir.Path());
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(WaitLong(tmux, "Programator AT89CX051", std::chrono::minutes(25)))
        << tmux.LastScreen();
    EXPECT_TRUE(fs::exists(tree / "build/src/app/CIPOVAR.HLP")) << "run.sh built the help";

    const auto step = [&tmux](const char* key, const std::string& then) {
        tmux.SendKeys({key});
        return tmux.WaitFor(then);
    };
    ASSERT_TRUE(step("Enter", "Pripojte a zapnete")) << tmux.LastScreen();
    ASSERT_TRUE(step("Enter", "Nyni vlozte procesor")) << tmux.LastScreen();
    ASSERT_TRUE(tmux.WaitFor("SIMULOVANYM programatorem")) << tmux.LastScreen();
    ASSERT_TRUE(step("Enter", "Inicializace     Alt-Q")) << "the Data menu\n" << tmux.LastScreen();
    ASSERT_TRUE(step("M-p", "Potvrdte pritomnost ATMELu")) << tmux.LastScreen();
    // The blank check, the write and the verify of the example, in real time.
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Programovani je ukonceno.", std::chrono::seconds(60)))
        << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(step("F1", "Napoveda programu Cipovar")) << tmux.LastScreen();
    EXPECT_EQ(tmux.LastScreen().find("Nemohu otevrit soubor s napovedou"), std::string::npos)
        << tmux.LastScreen();
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(step("M-x", "Vyjmete procesor z")) << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    EXPECT_EQ(test_support::RecordedExitStatus(first), 0) << tmux.LastScreen();

    ASSERT_TRUE(WaitLong(tmux, "Programator AT89CX051", std::chrono::minutes(5)))
        << tmux.LastScreen();
    ASSERT_TRUE(step("Enter", "Pripojte a zapnete")) << tmux.LastScreen();
    ASSERT_TRUE(step("Enter", "Nyni vlozte procesor")) << tmux.LastScreen();
    ASSERT_TRUE(step("Enter", "Inicializace     Alt-Q")) << tmux.LastScreen();
    ASSERT_TRUE(step("M-p", "Potvrdte pritomnost ATMELu")) << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Smazat jej?", std::chrono::seconds(30))) << tmux.LastScreen();
    ASSERT_TRUE(step("a", "mazani procesoru.")) << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Mazani probehlo uspesne.", std::chrono::seconds(30)))
        << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Programovani je ukonceno.", std::chrono::seconds(60)))
        << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(step("M-x", "Vyjmete procesor z")) << tmux.LastScreen();
    tmux.SendKeys({"Enter"});
    EXPECT_EQ(test_support::RecordedExitStatus(second), 0) << tmux.LastScreen();
}

} // namespace
