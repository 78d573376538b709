// cipovar /LINE in a real terminal (tmux): the address being worked on follows each message
// while it runs, and when the run is done the screen shows the described lines and nothing
// of the progress.
#include "support/TempDir.h"
#include "support/TerminalRun.h"
#include "support/Tmux.h"

#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using test_support::Quoted;
using test_support::ReadAll;
using test_support::TempDir;

TEST(LineModeTerminal, ProgressStandsOnTheMessageLineAndIsWipedAfter) {
    if (!test_support::TmuxAvailable()) {
        GTEST_SKIP() << "tmux is not installed";
    }
    TempDir dir;
    const std::string image = dir.Write("prog.bin", std::string(1024, '\x5A'));
    const std::string raw = dir.File("raw.txt");
    const std::string program = "cd " + Quoted(dir.Path().string()) +
                                " && CIPOVAR_BOARD=sim CIPOVAR_SIM=chip=1051 CIPOVAR_SIM_CHIP=" +
                                Quoted(dir.File("chip.sim")) +
                                " " CIPOVAR_BINARY " /LINE /NOASK /1KB prog.bin 2>/dev/null";
    // The session starts held on a channel so the raw output is recorded from the first byte.
    test_support::Tmux tmux("tmux wait-for go; " +
                                test_support::RecordedTerminalRun(program, dir.Path()) +
                                "; tmux wait-for -S done; cat",
                            100, 40, dir.Path());
    ASSERT_TRUE(tmux.Started());
    ASSERT_EQ(tmux.Command({"pipe-pane", "-o", "cat > " + Quoted(raw)}).exitCode, 0);
    ASSERT_EQ(tmux.Command({"wait-for", "-S", "go"}).exitCode, 0);
    ASSERT_EQ(tmux.Command({"wait-for", "done"}).exitCode, 0);
    const std::string screen = tmux.Capture();
    tmux.Kill();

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
        "program-exit=0\n";
    EXPECT_NE(screen.find(described), std::string::npos) << screen;
    EXPECT_EQ(screen.find("/1023"), std::string::npos) << "no address is left on screen";
    const std::string bytes = ReadAll(raw);
    EXPECT_NE(bytes.find("\rProvadim zapis... 0512/1023"), std::string::npos)
        << "the address was shown while the write ran";
}

} // namespace
