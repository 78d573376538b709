// cipovar /LINE in a real terminal (tmux): the address being worked on follows each message
// while it runs, and when the run is done the screen shows the described lines and nothing
// of the progress.
#include "support/ShellOutput.h"
#include "support/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using testing_files::ReadAll;
using testing_files::TempDir;

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

int Shell(const std::string& command) {
    return std::system(command.c_str());
}

TEST(LineModeTerminal, ProgressStandsOnTheMessageLineAndIsWipedAfter) {
    if (Shell("command -v tmux >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "tmux is not installed";
    }
    TempDir dir;
    const std::string image = dir.Write("prog.bin", std::string(1024, '\x5A'));
    const std::string tmux = "tmux -L cipovar-linemode-" + std::to_string(getpid());
    const std::string raw = dir.File("raw.txt");
    const std::string program = "cd " + Quoted(dir.Path().string()) +
                                " && CIPOVAR_BOARD=sim CIPOVAR_SIM=chip=1051 CIPOVAR_SIM_CHIP=" +
                                Quoted(dir.File("chip.sim")) +
                                " " CIPOVAR_BINARY
                                " /LINE /NOASK /1KB prog.bin 2>/dev/null; echo EXIT=$?";
    // The session starts held on a channel so the raw output is recorded from the first byte.
    ASSERT_EQ(Shell(tmux + " new-session -d -x 100 -y 40 " +
                    Quoted("tmux wait-for go; " + program + "; tmux wait-for -S done; cat")),
              0);
    ASSERT_EQ(Shell(tmux + " pipe-pane -o " + Quoted("cat > " + raw)), 0);
    ASSERT_EQ(Shell(tmux + " wait-for -S go"), 0);
    ASSERT_EQ(Shell(tmux + " wait-for done"), 0);
    const std::string screen = test_process::ShellOutput(tmux + " capture-pane -p");
    Shell(tmux + " kill-server");

    const std::string described =
        "Zapnete programator a stisknete libovolnou klavesu...\n"
        "Ted vlozte procesor a opet stisknete libovolnou klavesu...\n"
        "Provadim kontrolu vymazani...\n"
        "\n"
        "Provadim zapis...\n"
        "Dokonceno...\n"
        "Provadim kontrolu naprogramovani...\n"
        "Programovani probehlo uspesne.\n"
        "Vyjmete procesor z programatoru a stisknete libovolnou klavesu. Koncim...\n"
        "EXIT=0\n";
    EXPECT_NE(screen.find(described), std::string::npos) << screen;
    EXPECT_EQ(screen.find("/1023"), std::string::npos) << "no address is left on screen";
    const std::string bytes = ReadAll(raw);
    EXPECT_NE(bytes.find("\rProvadim zapis... 0512/1023"), std::string::npos)
        << "the address was shown while the write ran";
}

} // namespace
