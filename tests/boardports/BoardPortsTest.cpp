#include "boardports/BoardPorts.h"

#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "data/Settings.h"
#include "pc/clock/RealClock.h"
#include "pc/clock/VirtualClock.h"
#include "pc/console/MemoryConsole.h"
#include "pc/exit/ExitGuard.h"
#include "pc/ports/HardwareParallelPort.h"
#include "sim/SimBoard.h"
#include "support/TempDir.h"
#include "support/TraceReplay.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

class BoardPortsTest : public testing::Test {
protected:
    void SetUp() override {
        environment.simChip = (dir.Path() / "chip.bin").string();
        environment.xdgStateHome = (dir.Path() / "state").string();
        environment.home = (dir.Path() / "home").string();
        // Devices that surely do not exist unless a test makes them.
        for (int i = 0; i < 3; ++i) {
            environment.parport[i] = (dir.Path() / ("parport" + std::to_string(i))).string();
        }
    }

    std::string Diagnostics() const {
        std::string all;
        for (const std::string& line : console.Diagnostics()) {
            all += line + "\n";
        }
        return all;
    }
    test_support::TempDir dir;
    boardports::PortEnvironment environment;
    pc::VirtualClock clock;
    pc::MemoryConsole console;
};

TEST_F(BoardPortsTest, SimIsSaidOnceAPortAndEveryAccessIsTraced) {
    environment.board = "sim";
    environment.trace = (dir.Path() / "trace.txt").string();
    std::ofstream(environment.trace) << "earlier run\n";
    {
        boardports::BoardPorts ports(environment, clock, console, nullptr);
        ports.Out(0x378, 0x55);
        clock.AdvanceMicros(10452);
        ports.Out(0x37A, 0x1D);
        EXPECT_EQ(ports.In(0x379) & 0x08, 0x08);
        ports.Out(0x278, 0x00); // the board answers on every standard port
        ports.Out(0x300, 0x12); // no port there
        EXPECT_EQ(ports.In(0x301), 0xFF);
        ASSERT_NE(ports.Simulation(), nullptr);
        EXPECT_EQ(ports.Simulation()->DataLatch(), 0x55);
    }
    ASSERT_EQ(console.Diagnostics().size(), 2u) << Diagnostics();
    EXPECT_NE(console.Diagnostics()[0].find(
                  "LPT1 (0x378): pracuji se SIMULOVANYM programatorem: AT89C2051"),
              std::string::npos)
        << Diagnostics();
    EXPECT_NE(console.Diagnostics()[0].find(environment.simChip), std::string::npos);
    EXPECT_NE(console.Diagnostics()[1].find("LPT2 (0x278)"), std::string::npos);
    const std::string trace = test_support::ReadAll(environment.trace);
    // Appended after a remark that names the run: its start and the program.
    const std::size_t remark = std::string("earlier run\n").size();
    const std::size_t accesses = trace.find('\n', remark) + 1;
    EXPECT_EQ(trace.substr(0, remark), "earlier run\n");
    const std::string runRemark = trace.substr(remark, accesses - remark - 1);
    const std::int64_t now = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
    EXPECT_LT(std::abs(test_support::RunRemarkMicros(runRemark) - now), 60'000'000) << runRemark;
    EXPECT_TRUE(runRemark.ends_with(" boardports_tests")) << runRemark;
    EXPECT_EQ(trace.substr(accesses), "0 w 378 55\n"
                                      "10452 w 37A 1D\n"
                                      "10452 r 379 7F\n"
                                      "10452 w 278 00\n"
                                      "10452 w 300 12\n"
                                      "10452 r 301 FF\n");
}

TEST_F(BoardPortsTest, AutoTakesTheSimWhenTheDeviceIsMissingAndSaysWhichItTook) {
    boardports::BoardPorts ports(environment, clock, console, nullptr);
    ports.Out(0x3BC, 0x00);
    ASSERT_NE(ports.Simulation(), nullptr);
    ASSERT_EQ(console.Diagnostics().size(), 1u);
    const std::string& line = console.Diagnostics()[0];
    EXPECT_NE(line.find("LPT3 (0x3BC): " + environment.parport[2] + " neexistuje"),
              std::string::npos)
        << line;
    EXPECT_NE(line.find("SIMULOVANYM"), std::string::npos);
}

TEST_F(BoardPortsTest, DeviceThatCannotBeUsedIsNamedOnceAndNothingFallsBackToTheSim) {
    // Missing under ppdev; present under auto but not a parallel port (a plain file). The
    // line that names the device worked on comes only once the port is had: never here.
    const struct {
        const char* board;
        bool createDevice;
        const char* expected;
    } cases[] = {{"ppdev", false, "otevreni selhalo, zarizeni neexistuje"},
                 {"auto", true, "neni to paralelni port ovladace ppdev"}};
    for (const auto& c : cases) {
        pc::MemoryConsole lines;
        environment.board = c.board;
        if (c.createDevice) {
            std::ofstream(environment.parport[0]) << "";
        }
        boardports::BoardPorts ports(environment, clock, lines, nullptr);
        ports.Out(0x378, 0x00);
        ports.Out(0x37A, 0x17);
        // Nothing attached: every input line high.
        EXPECT_EQ(ports.In(0x379), 0x7F);
        EXPECT_EQ(ports.Simulation(), nullptr);
        std::string all;
        for (const std::string& line : lines.Diagnostics()) {
            all += line + "\n";
        }
        EXPECT_EQ(lines.Diagnostics().size(), 1u) << all;
        const std::string& failure = lines.Diagnostics().back();
        EXPECT_NE(failure.find(environment.parport[0]), std::string::npos) << failure;
        EXPECT_NE(failure.find(c.expected), std::string::npos) << failure;
        EXPECT_EQ(failure.find("skupiny lp") != std::string::npos, !c.createDevice) << failure;
    }
}

TEST_F(BoardPortsTest, BackendIsToldAsAValueOncePortIsUsed) {
    using boardports::BackendKind;
    // Nothing is chosen before the first access; a device that cannot be opened gives its
    // reason. (Raw port I/O is left out: as root it would reach the machine's real port.)
    const struct {
        const char* board;
        bool access;
        BackendKind expected;
        const char* reason;
    } cases[] = {{"sim", false, BackendKind::NotChosen, ""},
                 {"sim", true, BackendKind::Simulated, ""},
                 {"auto", true, BackendKind::Simulated, ""},
                 {"ppdev", false, BackendKind::NotChosen, ""},
                 {"ppdev", true, BackendKind::Unavailable, "neexistuje"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.board) + (c.access ? " after an access" : " before"));
        pc::MemoryConsole lines;
        environment.board = c.board;
        boardports::BoardPorts ports(environment, clock, lines, nullptr);
        ports.In(0x279); // another port is chosen on its own
        if (c.access) {
            ports.Out(0x378, 0x00);
        }
        const boardports::PortBackend backend = ports.Backend(0x378);
        EXPECT_EQ(backend.kind, c.expected);
        EXPECT_NE(backend.reason.find(c.reason), std::string::npos) << backend.reason;
        if (c.expected == BackendKind::Unavailable) {
            EXPECT_EQ(backend.reason, lines.Diagnostics().back());
        } else {
            EXPECT_EQ(backend.reason, "");
        }
    }
    pc::MemoryConsole lines;
    boardports::BoardPorts ports(environment, clock, lines, nullptr);
    EXPECT_EQ(ports.Backend(0x300).kind, BackendKind::Unavailable);
}

TEST_F(BoardPortsTest, UnknownValuesAreToldAndTheDefaultChipFileIsInTheStateFolder) {
    environment.board = "parallel";
    environment.sim = "chip=4051,fast";
    environment.simChip.clear();
    {
        boardports::BoardPorts ports(environment, clock, console, nullptr);
        ports.Out(0x378, 0);
        sim::SimBoard* board = ports.Simulation();
        ASSERT_NE(board, nullptr);
        EXPECT_STREQ(board->Options().chip->name, "AT89C4051");
        board->GetChip()->Flash()[0] = 0; // the chip changed; it is kept when the bus ends
        board->GetChip()->SetLockBits(true, false);
        board->GetChip()->Flash()[1] = 1;
    }
    const std::string all = Diagnostics();
    EXPECT_NE(all.find("CIPOVAR_BOARD=parallel"), std::string::npos) << all;
    EXPECT_NE(all.find("'fast'"), std::string::npos) << all;
    const std::filesystem::path expected = dir.Path() / "state" / "cipovar" / "sim-chip-4051.bin";
    EXPECT_NE(all.find(expected.string()), std::string::npos) << all;
}

// A port whose registers are a simulated board: what the raw backends do at the end of a
// program is checked against the board's own idea of idle. It can fail with EIO at a chosen
// access (counted from 1), once or for good (a port that went away).
class PortOnSimulatedBoard final : public pc::HardwareParallelPort {
public:
    PortOnSimulatedBoard(pc::Clock& clock, pc::Console& console, pc::ExitGuard* guard)
        : HardwareParallelPort(0x378, clock, console, guard), board(clock, sim::SimOptions{}) {}
    ~PortOnSimulatedBoard() override { Shutdown(); }
    sim::SimBoard board;
    int failAt = 0;     // the access that fails; 0: none
    int failAtRead = 0; // or the read that fails; 0: none
    bool goneForGood = false;
    int triedAfterTheFailure = 0;

private:
    bool Open(std::string&, std::string&) override { return true; }
    int Write(int offset, std::uint8_t value) override {
        if (const int error = Fails(false); error != 0) {
            return error;
        }
        board.Out(static_cast<std::uint16_t>(0x378 + offset), value);
        return 0;
    }
    int Read(int offset, std::uint8_t& value) override {
        if (const int error = Fails(true); error != 0) {
            return error;
        }
        value = board.In(static_cast<std::uint16_t>(0x378 + offset));
        return 0;
    }
    std::string Device() const override { return "/dev/parport-test"; }
    int Fails(bool read) {
        ++accesses_;
        reads_ += read ? 1 : 0;
        if (failed_) {
            ++triedAfterTheFailure;
            return goneForGood ? EIO : 0;
        }
        failed_ = accesses_ == failAt || (read && reads_ == failAtRead);
        return failed_ ? EIO : 0;
    }
    int accesses_ = 0;
    int reads_ = 0;
    bool failed_ = false;
};

// Powered in read mode; in the write mode with 12 V on; in the middle of a transfer.
const std::vector<std::vector<std::pair<std::uint16_t, std::uint8_t>>> kPoweredStates = {
    {{0x378, 0}, {0x37A, 0x17}, {0x378, 0xA0}, {0x37A, 0x16}, {0x37A, 0x1C}},
    {{0x378, 0},
     {0x37A, 0x17},
     {0x378, 0xA0},
     {0x37A, 0x16},
     {0x37A, 0x1C},
     {0x378, 0x42},
     {0x37A, 0x19},
     {0x378, 0x8E},
     {0x37A, 0x18}},
    {{0x378, 0}, {0x37A, 0x17}, {0x378, 0xA0}, {0x37A, 0x16}, {0x378, 0x11}, {0x37A, 0x19}},
};

TEST_F(BoardPortsTest, RealPortLeavesTheBoardIdleFromAnyStateWhenTheProgramEnds) {
    for (const auto& writes : kPoweredStates) {
        pc::ExitGuard guard;
        PortOnSimulatedBoard port(clock, console, &guard);
        for (const auto& [address, value] : writes) {
            port.Out(address, value);
        }
        ASSERT_FALSE(port.board.Idle());
        guard.RunAll(); // what a signal or std::exit would do
        EXPECT_TRUE(port.board.Idle());
        EXPECT_EQ(port.board.ControlLatch(), 0x20);
        EXPECT_EQ(port.board.In(0x378), 0x00);
        EXPECT_TRUE(port.board.Violations().empty()) << port.board.ViolationsText();
    }
}

// The simulated board is left as the real port leaves its board, and the trace says so: a
// program that crashes or is ended by a signal leaves a trace that ends with the board idle.
TEST_F(BoardPortsTest, SimulatedBoardIsLeftIdleThroughTheTraceHoweverTheProgramEnds) {
    environment.board = "sim";
    environment.trace = (dir.Path() / "trace.txt").string();
    for (const bool crash : {false, true}) {
        for (const auto& writes : kPoweredStates) {
            SCOPED_TRACE(crash ? "crash" : "the guard's actions");
            std::filesystem::remove(environment.trace);
            std::filesystem::remove(environment.simChip);
            const pid_t child = fork();
            if (child == 0) {
                const rlimit noCore{0, 0};
                setrlimit(RLIMIT_CORE, &noCore);
                const int devNull = open("/dev/null", O_WRONLY);
                dup2(devNull, STDERR_FILENO); // a sanitizer's report of the crash
                pc::RealClock realClock;
                pc::ExitGuard guard;
                boardports::BoardPorts ports(environment, realClock, console, &guard);
                for (const auto& [address, value] : writes) {
                    ports.Out(address, value);
                }
                if (ports.Simulation()->Idle()) {
                    _exit(3);
                }
                if (crash) {
                    raise(SIGSEGV);
                    _exit(4);
                }
                guard.RunAll(); // what std::exit or a signal does
                _exit(ports.Simulation()->Idle() ? 0 : 5);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (crash) {
                EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 4 &&
                                                    WEXITSTATUS(status) != 3))
                    << status;
            } else {
                ASSERT_TRUE(WIFEXITED(status)) << status;
                EXPECT_EQ(WEXITSTATUS(status), 0);
            }
            const test_support::Replay replay = test_support::ReplayTrace(
                environment.trace, "", "", (dir.Path() / "replay").string());
            EXPECT_EQ(replay.badLine, "");
            EXPECT_EQ(replay.accesses, static_cast<int>(writes.size()) + 5);
            EXPECT_TRUE(replay.idle) << "the trace ends with the board idle";
            EXPECT_TRUE(replay.violations.empty()) << replay.violationsText;
        }
    }
}

TEST_F(BoardPortsTest, TheFirstFailedAccessStopsTheOperationAndTriesThePowerDownOnce) {
    // A write in the middle of the write loop, and a status read (the ready poll after a byte).
    struct Case {
        const char* what;
        int failAt;
        int failAtRead;
        bool goneForGood;
    };
    for (const Case& c :
         {Case{"a write, once", 301, 0, false}, Case{"a write, for good", 301, 0, true},
          Case{"a status read, once", 0, 10, false}}) {
        SCOPED_TRACE(c.what);
        pc::MemoryConsole portConsole;
        pc::ExitGuard guard;
        PortOnSimulatedBoard port(clock, portConsole, &guard);
        board::BoardLink link(port, clock, portConsole);
        link.SetPortBase(0);
        ASSERT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        data::ProgSettings settings = data::DefaultSettings(data::kColourTextMode);
        settings.LastAddress = 0x7FF;
        data::WorkData work;
        std::fill(std::begin(work.WorkBuffer), std::end(work.WorkBuffer), 0x5A);
        board::ChipOperations ops(link, settings, work);
        ops.Step().EnterLineMode();
        port.failAt = c.failAt;
        port.failAtRead = c.failAtRead;
        port.goneForGood = c.goneForGood;
        ops.WriteChip();
        EXPECT_EQ(ops.Fault(), board::OperationFault::PortFailed);
        EXPECT_EQ(
            ops.PortFailure(),
            "LPT1 (0x378), /dev/parport-test: port prestal odpovidat, chyba vstupu a vystupu");
        ASSERT_EQ(portConsole.Diagnostics().size(), 1u);
        EXPECT_EQ(
            portConsole.Diagnostics()[0].rfind(
                "LPT1 (0x378), /dev/parport-test: port prestal odpovidat, chyba vstupu a vystupu;",
                0),
            0u)
            << portConsole.Diagnostics()[0];
        EXPECT_EQ(port.triedAfterTheFailure, 5) << "the idle transfer once, nothing else";
        EXPECT_EQ(port.board.Idle(), !c.goneForGood);
        guard.RunAll();
        EXPECT_EQ(port.triedAfterTheFailure, 5) << "nothing more when the program ends";
        EXPECT_TRUE(port.board.Violations().empty()) << port.board.ViolationsText();
    }
}

} // namespace
