// What the port layer tells the user, in English: the whole line a port that cannot be opened
// gives (its step, the reason, the system's error and the advice for this very port), the line
// that names the simulated board, and a trace that cannot be written.
#include "boardports/BoardPorts.h"
#include "pc/clock/VirtualClock.h"
#include "pc/console/MemoryConsole.h"
#include "pc/language/Language.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

class BoardPortsInEnglish : public testing::Test {
protected:
    // The paths all lead into the temporary folder, so neither a chip file of the user nor a real
    // parallel port is used. The device files are only named here, not created, so opening one
    // fails.
    void SetUp() override {
        environment.simChip = dir.File("chip.bin");
        environment.xdgStateHome = dir.File("state");
        environment.home = dir.File("home");
        for (int i = 0; i < 3; ++i) {
            environment.parport[i] = dir.File("parport" + std::to_string(i));
        }
    }

    // The lines a first access to LPT1 gives.
    std::string FirstAccessLines() {
        // The language is set before the ports are constructed and stays in force while the
        // messages are built.
        pc::ScopedLanguage english(pc::Language::English);
        boardports::BoardPorts ports(environment, clock, console, nullptr);
        // The port is opened, or the simulation chosen, at the first access, so one write is
        // enough to bring out the messages.
        ports.Out(0x378, 0x00);
        std::string all;
        for (const std::string& line : console.Diagnostics()) {
            // A newline after each line makes the number and order of the lines part of the
            // comparison.
            all += line + "\n";
        }
        return all;
    }

    test_support::TempDir dir;
    boardports::PortEnvironment environment;
    pc::VirtualClock clock;
    pc::MemoryConsole console;
};

TEST_F(BoardPortsInEnglish, APortThatCannotBeOpenedSaysWhyAndWhatToDo) {
    // Asking for ppdev by name rules out the simulation, so the missing device is reported as a
    // failure. LPT1 is entry 0 of the device list but number 1 in the name of the variable that
    // the advice gives.
    environment.board = "ppdev";
    EXPECT_EQ(FirstAccessLines(),
              "LPT1 (0x378), " + environment.parport[0] +
                  ": opening failed, no such device (no such file or directory). Load the "
                  "module ppdev (sudo modprobe ppdev; for good with a line ppdev in "
                  "/etc/modules-load.d/ppdev.conf) and join the group lp; give a port of another "
                  "name in CIPOVAR_PARPORT_1; nothing is sent to the programmer.\n");
}

TEST_F(BoardPortsInEnglish, TheSimulatedBoardIsNamedWithItsChipAndWhereItIsKept) {
    environment.board = "sim";
    // Only the item that is not understood is dropped. The chip and the weak byte beside it still
    // take effect, as the second expected line shows.
    environment.sim = "chip=4051,weak=5,colour=red";
    EXPECT_EQ(FirstAccessLines(),
              "CIPOVAR_SIM: item 'colour=red' not understood and left out (known are "
              "chip=1051|2051|4051|8k|16k|none, board=absent, mux=stuck, ready=never, "
              "weak=ADDRESS, erase-tries=N, prog-rise=US, vpp-rise=US, settle=US)\n"
              "LPT1 (0x378): working with the SIMULATED programmer: AT89C4051 (4096 bytes); "
              "faults: byte 5 does not program, chip kept in " +
                  environment.simChip + ".\n");
}

TEST_F(BoardPortsInEnglish, ATraceThatCannotBeWrittenIsSaidOnce) {
    environment.board = "sim";
    environment.sim = "chip=none";
    // The trace path is the temporary folder itself: it exists but is a directory. The refusal
    // comes first, and the simulated board then works without a trace. With an empty socket no
    // chip file is named.
    environment.trace = dir.Path().string();
    EXPECT_EQ(FirstAccessLines(), "CIPOVAR_TRACE: " + environment.trace +
                                      " is not a regular file, a pipe or a character device, no "
                                      "port trace is written.\n"
                                      "LPT1 (0x378): working with the SIMULATED programmer: empty "
                                      "socket.\n");
}

} // namespace
