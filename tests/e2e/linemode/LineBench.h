#pragma once
// The bench the line-mode runs share: cipovar /LINE on the simulated board in a temporary
// directory of its own, with the chip kept in a file there and every port access traced, and
// the replay of that trace on a fresh simulated board.
#include "data/Settings.h"
#include "pc/clock/VirtualClock.h"
#include "sim/Chip.h"
#include "sim/ChipFile.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"
#include "support/CipovarTexts.h"
#include "support/PollUntil.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"
#include "support/TraceReplay.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace line_bench {

using test_support::ReadAll;
using test_support::TempDir;
using Bytes = std::vector<std::uint8_t>;

const std::string kSwitchOn = "\nZapnete programator a stisknete libovolnou klavesu...";
const std::string kInsert = "\nTed vlozte procesor a opet stisknete libovolnou klavesu...";
const std::string kBlankCheck = "\nProvadim kontrolu vymazani...\n";
const std::string kErase = "\nProvadim vymaz procesoru...\n";
const std::string kWrite = "\nProvadim zapis...\n";
const std::string kWritten = "Dokonceno...     \n";
const std::string kVerify = "Provadim kontrolu naprogramovani...\n";
const std::string kSuccess = "Programovani probehlo uspesne.\n";
const std::string kClosing =
    "Vyjmete procesor z programatoru a stisknete libovolnou klavesu. Koncim...\n";

struct RunResult {
    int exitCode = -1; // -1 when the program ended by a signal
    int signal = 0;
    std::string out; // standard output after the banner
    std::string err;
};

class Bench {
public:
    explicit Bench(std::string simOptions) : simOptions_(std::move(simOptions)) {}

    const sim::ChipModel& Model() const {
        const sim::ParsedSimOptions parsed = sim::ParseSimOptions(simOptions_);
        return parsed.options.chip != nullptr ? *parsed.options.chip : pc::UsualChipType();
    }
    std::string ChipFile() const { return dir_.File("chip.sim"); }
    std::string Trace() const { return dir_.File("trace.txt"); }
    std::string File(const std::string& name) const { return dir_.File(name); }
    std::string Folder() const { return dir_.Path().string(); }

    // An environment variable for the runs, set (or with no value removed) after the bench's own.
    void SetEnv(const std::string& name, std::optional<std::string> value) {
        environment_.Set(name, std::move(value));
    }

    // Puts a chip holding `flash` (and the lock bits given) into the socket file before the run.
    void PutChip(const Bytes& flash, bool lockBit1 = false, bool lockBit2 = false) {
        sim::Chip chip(Model(), sim::SimOptions{});
        std::copy(flash.begin(), flash.end(), chip.Flash().begin());
        chip.SetLockBits(lockBit1, lockBit2);
        sim::ChipFile file(ChipFile(), Model(), [](std::string_view m) { ADD_FAILURE() << m; });
        ASSERT_TRUE(file.Save(chip).Succeeded());
    }
    Bytes Chip() const { return LoadChip().Flash(); }
    // The bytes of the chip file that are not blank now, while a run writes them: the file
    // follows the chip as it takes each byte.
    std::size_t ProgrammedBytes() const {
        const std::string file = ReadAll(ChipFile());
        const std::size_t data = file.find('\n');
        return data == std::string::npos ? 0
                                         : static_cast<std::size_t>(std::count_if(
                                               file.begin() + static_cast<std::ptrdiff_t>(data) + 1,
                                               file.end(), [](char c) { return c != '\xFF'; }));
    }
    // What the run under way has written to standard output so far.
    std::string OutputSoFar() const { return ReadAll(started_.outFile); }
    // The lock bits the chip file holds: "00" for none, "11" for both.
    std::string Locks() const {
        const sim::Chip chip = LoadChip();
        return std::string(chip.LockBit1() ? "1" : "0") + (chip.LockBit2() ? "1" : "0");
    }
    std::string WriteFile(const std::string& name, const Bytes& bytes) {
        return dir_.Write(name, std::string(bytes.begin(), bytes.end()));
    }
    void WriteSettings(const data::ProgSettings& settings) {
        ASSERT_TRUE(data::SaveSettings(settings, dir_.File(data::kSettingsFileName)).Succeeded());
    }

    // Runs from now on start with a limit on their processor time.
    void LimitCpuSeconds(rlim_t seconds) { cpuSeconds_ = seconds; }
    // Runs from now on start with soft and hard limits on their processor time (`ulimit -t`).
    void LimitCpuHardSeconds(rlim_t seconds) { cpuHardSeconds_ = seconds; }
    // Runs from now on start with a limit on the size of the files they write.
    void LimitFileBytes(rlim_t bytes) { fileBytes_ = bytes; }
    // Runs from now on start with standard output and error closed (`>&- 2>&-`).
    void CloseOutputs() { outputsClosed_ = true; }

    // Starts cipovar in the bench's directory, in a process group of its own (so that a stop
    // stops it); standard input is `keys` from a pipe. With `output` standard output goes to a
    // pipe whose reading end is put there.
    pid_t Start(const std::vector<std::string>& arguments, const std::string& keys = "",
                int* output = nullptr) {
        chipBefore_ = ReadAll(ChipFile());
        test_support::Environment environment = {{"CIPOVAR_BOARD", "sim"},
                                                 {"CIPOVAR_SIM", simOptions_},
                                                 {"CIPOVAR_SIM_CHIP", ChipFile()},
                                                 {"CIPOVAR_TRACE", Trace()}};
        environment.Add(environment_);
        started_ = test_support::StartProgram(CIPOVAR_BINARY, arguments, dir_.Path().string(),
                                              {.directory = dir_.Path().string(),
                                               .environment = environment,
                                               .input = keys,
                                               .outputToPipe = output != nullptr,
                                               .ownProcessGroup = true,
                                               .noCoreDump = true,
                                               .cpuSeconds = cpuSeconds_,
                                               .cpuHardSeconds = cpuHardSeconds_,
                                               .fileBytes = fileBytes_,
                                               .alarmSeconds = 0,
                                               .closeOutputs = outputsClosed_});
        EXPECT_GT(started_.pid, 0) << "the run did not start";
        if (output != nullptr) {
            *output = started_.output;
        }
        return started_.pid;
    }

    // `started`: the run is known to have got past its start-up, to the banner.
    RunResult Wait(pid_t child, bool started = true) {
        EXPECT_EQ(child, started_.pid);
        const test_support::Finished finished = test_support::WaitProgram(started_);
        RunResult result;
        result.exitCode = finished.exitCode;
        result.signal = finished.signal;
        if (started) {
            EXPECT_NE(finished.out.find(test_support::kBannerEnd) != std::string::npos,
                      outputsClosed_)
                << finished.out;
        }
        result.out = test_support::AfterBanner(finished.out);
        result.err = finished.err;
        return result;
    }

    RunResult Run(const std::vector<std::string>& arguments, const std::string& keys = "") {
        return Wait(Start(arguments, keys));
    }

    // A second run beside one under way: on the same chip file, with its own trace and output.
    test_support::Finished RunAside(const std::vector<std::string>& arguments) {
        return test_support::RunProgram(CIPOVAR_BINARY, arguments, dir_.Path().string(),
                                        dir_.Path().string(),
                                        {{"CIPOVAR_BOARD", "sim"},
                                         {"CIPOVAR_SIM", simOptions_},
                                         {"CIPOVAR_SIM_CHIP", ChipFile()},
                                         {"CIPOVAR_TRACE", File("aside-trace.txt")}});
    }

    // Replays the trace on a fresh board that starts from the chip as it was before the run.
    // `allowed` lists the violations a fault of the simulated chip makes unavoidable.
    // With `aborted`, the program ended by an abort, which may cut the write cycle under way.
    void ExpectCleanTrace(const std::vector<sim::ViolationKind>& allowed = {},
                          bool aborted = false) const {
        const std::string replayChip = File("replay.sim");
        const test_support::Replay replay =
            test_support::ReplayTrace(Trace(), simOptions_, chipBefore_, replayChip);
        ASSERT_TRUE(replay.opened) << "no trace written";
        EXPECT_EQ(replay.badLine, "") << "every line an access, time going forward";
        EXPECT_GT(replay.accesses, 0);
        EXPECT_TRUE(replay.idle) << "the board is left idle";
        if (aborted) {
            EXPECT_TRUE(test_support::AtMostTheWriteUnderWayCut(replay.violations))
                << replay.violationsText;
        } else {
            EXPECT_EQ(replay.violations, allowed) << replay.violationsText;
        }
        if (Model().bytes > 0 && ReadAll(ChipFile()).size() > 0) {
            EXPECT_EQ(ReadAll(replayChip).substr(0, 40), ReadAll(ChipFile()).substr(0, 40));
            EXPECT_TRUE(ReadAll(replayChip) == ReadAll(ChipFile()))
                << "the trace accounts for everything the chip holds";
        }
    }

    // Transfers with this ControlByte and PortLines in the trace.
    int CountTransfers(std::uint8_t controlByte, std::uint8_t portLines) const {
        std::ifstream trace(Trace());
        std::string line;
        unsigned dataLines = 0, pendingLines = 0;
        int count = 0;
        while (std::getline(trace, line)) {
            unsigned long long micros = 0;
            char kind = 0;
            unsigned address = 0, value = 0;
            if (std::sscanf(line.c_str(), "%llu %c %x %x", &micros, &kind, &address, &value) != 4 ||
                kind != 'w') {
                continue;
            }
            if ((address & 3) == 0) {
                dataLines = value;
            } else if ((address & 3) == 2 && (value & 1) != 0) {
                pendingLines = value ^ 0x1B;
            } else if ((address & 3) == 2) {
                count += dataLines == controlByte && pendingLines == portLines ? 1 : 0;
            }
        }
        return count;
    }

private:
    sim::Chip LoadChip() const {
        sim::Chip chip(Model(), sim::SimOptions{});
        sim::ChipFile(ChipFile(), Model(), [](std::string_view m) {
            ADD_FAILURE() << m;
        }).Load(chip);
        return chip;
    }

    TempDir dir_;
    std::string simOptions_;
    std::string chipBefore_;
    test_support::Environment environment_;
    test_support::Started started_;
    bool outputsClosed_ = false;
    rlim_t cpuSeconds_ = 0;
    rlim_t cpuHardSeconds_ = 0;
    rlim_t fileBytes_ = 0;
};

inline Bytes Image(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes image(size);
    for (auto& b : image) {
        b = static_cast<std::uint8_t>(random());
    }
    return image;
}

inline Bytes Padded(Bytes image, std::size_t size) {
    image.resize(size, 0xFF);
    return image;
}

} // namespace line_bench
