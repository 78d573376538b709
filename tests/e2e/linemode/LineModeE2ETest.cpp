// cipovar /LINE as a user runs it, on the simulated board. Each run keeps its chip in a file of
// its own temporary directory and traces every port access; the trace is then replayed on a
// fresh simulated board on the virtual clock, which must find no protocol violation, end idle
// and hold exactly what the program left in the chip.
#include "LineBench.h"

#include <signal.h>
#include <sys/stat.h>

namespace {

using namespace line_bench;

// A run with the default checks that programmed `image` and verified it, all on the trace.
void ExpectProgrammedAndVerified(const Bench& bench, const RunResult& r, const Bytes& image) {
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kBlankCheck + kWrite + kWritten + kVerify + kSuccess +
                         kClosing);
    EXPECT_EQ(bench.Chip(), image);
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, BlankChipTakesTheExampleWithoutWaiting) {
    Bench bench("chip=2051");
    const RunResult r = bench.Run({"/LINE", "/NOASK", CIPOVAR_EXAMPLES_DIR "/blink.hex"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kBlankCheck + kWrite + kWritten + kVerify + kSuccess +
                         kClosing);
    const std::string bin = ReadAll(CIPOVAR_EXAMPLES_DIR "/blink.bin");
    EXPECT_EQ(bench.Chip(), Padded(Bytes(bin.begin(), bin.end()), 2048));
    EXPECT_NE(r.err.find("SIMULOVANYM programatorem"), std::string::npos)
        << "a simulated board is named: " << r.err;
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, ChipWithDataIsLeftAlone) {
    Bench bench("chip=1051");
    Bytes old(1024, 0xFF);
    old[10] = 0x00;
    old[1023] = 0x7E;
    bench.PutChip(old);
    const std::string file = bench.WriteFile("prog.bin", Image(1024, 1));
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", file});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kBlankCheck +
                         "Procesor neni vymazan (2 chyb). Programovani se neprovede!\a\n" +
                         kClosing);
    EXPECT_EQ(bench.Chip(), old);
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, EraseFirstErasesOnceThenPrograms) {
    Bench bench("chip=1051");
    bench.PutChip(Image(1024, 2));
    const Bytes image = Image(1024, 3);
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/line", "/noask", "/erase", "/1kb", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kErase + kBlankCheck + kWrite + kWritten + kVerify +
                         kSuccess + kClosing);
    EXPECT_EQ(bench.Chip(), image);
    EXPECT_EQ(bench.CountTransfers(0xA1, 0), 1) << "one erase pulse";
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, WithBothChecksOffOnlyTheWriteRuns) {
    Bench bench("chip=1051");
    data::ProgSettings settings = data::DefaultSettings(data::kColourTextMode);
    settings.ProgOptions =
        (data::ProgOptionSet{.ProtectRead = true, .ProtectWrite = true}); // ignored here
    settings.LastAddress = 0x3FF;
    bench.WriteSettings(settings);
    const Bytes image = Image(1024, 4);
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/LINE", "/NOASK", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kWrite + kWritten + kClosing);
    EXPECT_EQ(bench.Chip(), image);
    EXPECT_EQ(bench.CountTransfers(0xAF, 0) + bench.CountTransfers(0xA3, 0), 0) << "no lock bits";
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, APortThatCannotBeReachedNeverPassesForSuccess) {
    // With both checks off nothing but the write could notice: the write itself must.
    Bench bench("chip=1051");
    data::ProgSettings settings = data::DefaultSettings(data::kColourTextMode);
    settings.ProgOptions = {};
    settings.LastAddress = 0x3FF;
    bench.WriteSettings(settings);
    const std::string device = bench.File("no-such-parport");
    bench.SetEnv("CIPOVAR_BOARD", "ppdev");
    bench.SetEnv("CIPOVAR_PARPORT_1", device);
    const std::string file = bench.WriteFile("prog.bin", Image(1024, 9));
    const RunResult r = bench.Run({"/LINE", "/NOASK", file});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out,
              kSwitchOn + kInsert + kWrite + "Programator neni dostupny (LPT1 (0x378), " + device +
                  ": otevreni selhalo, zarizeni neexistuje). Programovani se nezdarilo!\a\n" +
                  kClosing);
    EXPECT_NE(r.err.find(device + ": otevreni selhalo, zarizeni neexistuje"), std::string::npos)
        << r.err;
}

TEST(LineModeE2E, SafeSteppingChangesNothingAndFailsTheVerify) {
    Bench bench("chip=1051");
    Bytes old(1024, 0xFF);
    bench.PutChip(old);
    Bytes image(1024, 0xFF);
    for (int i = 0; i < 7; ++i) {
        image[100 * i] = 0x00;
    }
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/SAFE", "/ERASE", "/1KB", file});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kErase + kBlankCheck + kWrite + kWritten + kVerify +
                         "   Programovani bylo neuspesne (7 chyb). Vymazte procesor a "
                         "naprogramujte\nho znovu.\a\n" +
                         kClosing);
    EXPECT_EQ(bench.Chip(), old);
    EXPECT_EQ(bench.CountTransfers(0x8E, 0) + bench.CountTransfers(0x8E, 2), 0) << "no 12 V";
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, FullVoltageSteppingShowsNoPromptAndPrograms) {
    Bench bench("chip=1051");
    const Bytes image = Image(1024, 5);
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/LINE", "/STEP", "/1KB", file}, "abc");
    ExpectProgrammedAndVerified(bench, r, image);
}

// The fast mode from the command line: said under the banner, the chip erased, programmed and
// verified, and the trace replayed against the simulated chip's datasheet checks without one
// violation (its notes, if a busy machine stretched a pulse past 110 us, are reported).
TEST(LineModeE2E, FastModeProgramsWithEveryDatasheetTimeKept) {
    Bench bench("chip=2051");
    bench.PutChip(Image(2048, 8));
    const Bytes image = Image(2048, 9);
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/ERASE", "/FAST", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "Rychly rezim: casovani podle katalogoveho listu procesoru.\n" + kSwitchOn +
                         kInsert + kErase + kBlankCheck + kWrite + kWritten + kVerify + kSuccess +
                         kClosing);
    EXPECT_EQ(bench.Chip(), image);
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, StepModeWinsOverTheFastModeAndSaysSo) {
    Bench bench("chip=1051");
    const Bytes image = Image(1024, 10);
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/LINE", "/FAST", "/STEP", "/1KB", file}, "abc");
    EXPECT_EQ(r.out.rfind("Rychly rezim vypnut: krokovaci rezim ma prednost.\n", 0), 0u) << r.out;
    EXPECT_EQ(bench.Chip(), image);
    EXPECT_EQ(bench.CountTransfers(0x8E, 0), 1024) << "the protocol's own pulses";
}

// Each size is a test of its own: one run takes seconds, and the suite's runs go in parallel.
struct ChipSizeCase {
    const char* sim;
    const char* option;
    std::size_t size;
};

class ChipSize : public testing::TestWithParam<ChipSizeCase> {};

TEST_P(ChipSize, FollowsTheOption) {
    const ChipSizeCase& c = GetParam();
    Bench bench(c.sim);
    const Bytes image = Image(c.size, 6);
    const std::string file = bench.WriteFile("prog.bin", image);
    // The size in force when the file is read decides how much of it is loaded.
    const RunResult r = bench.Run({c.option, "/LINE", "/NOASK", file});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - kSuccess.size() - kClosing.size()), kSuccess + kClosing);
    EXPECT_EQ(bench.Chip(), image);
    bench.ExpectCleanTrace();
}

INSTANTIATE_TEST_SUITE_P(LineModeE2E, ChipSize,
                         testing::Values(ChipSizeCase{"chip=1051", "/1KB", 1024},
                                         ChipSizeCase{"chip=4051", "/4KB", 4096}),
                         [](const testing::TestParamInfo<ChipSizeCase>& tested) {
                             return std::string(tested.param.option + 1);
                         });

TEST(LineModeE2E, AChipThatNeverGetsReadyIsGivenUp) {
    Bench bench("chip=1051,ready=never");
    const std::string file = bench.WriteFile("prog.bin", Bytes(1024, 0x00));
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", file});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kBlankCheck + kWrite +
                         "Procesor po zapisu na adresu 0000/1023 nehlasi pripravenost. "
                         "Programovani se nezdarilo!\a\n" +
                         kClosing);
    const Bytes chip = bench.Chip();
    EXPECT_EQ(std::count(chip.begin() + 1, chip.end(), 0xFF), 1023) << "only byte 0 was sent";
    EXPECT_EQ(bench.CountTransfers(0x8E, 0), 1);
    // The power-down lowers XTAL1, which a chip busy for ever counts as a step.
    bench.ExpectCleanTrace({sim::ViolationKind::AddressStepWhileBusy});
}

class NoChipOrNoBoard : public testing::TestWithParam<const char*> {};

TEST_P(NoChipOrNoBoard, FailsTheVerify) {
    Bench bench(GetParam());
    Bytes image(1024, 0xFF);
    image[0] = 0x12;
    image[512] = 0x34;
    image[1000] = 0x56;
    const std::string file = bench.WriteFile("prog.bin", image);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", file});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kBlankCheck + kWrite + kWritten + kVerify +
                         "   Programovani bylo neuspesne (3 chyb). Vymazte procesor a "
                         "naprogramujte\nho znovu.\a\n" +
                         kClosing);
    bench.ExpectCleanTrace();
}

INSTANTIATE_TEST_SUITE_P(LineModeE2E, NoChipOrNoBoard, testing::Values("chip=none", "board=absent"),
                         [](const testing::TestParamInfo<const char*>& tested) {
                             return std::string(tested.param) == "chip=none" ? "EmptySocket"
                                                                             : "NoBoard";
                         });

// Waits until the write is under way: the fifth programmed byte shows in the chip file. Polls
// the child's progress (not its timing); false if the child ends (or stops) first, or the write
// has not begun after a generous deadline.
bool WaitForTheWrite(const Bench& bench, pid_t child) {
    bool ended = false;
    const bool underWay = test_support::PollUntil(
        test_support::Within(std::chrono::seconds(60)),
        [&] {
            if (bench.ProgrammedBytes() >= 5) {
                return true;
            }
            siginfo_t info{};
            waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
            ended = info.si_pid != 0;
            return ended;
        },
        std::chrono::milliseconds(1));
    return underWay && !ended;
}

// The signals sent during the write, one test each.
class Interruption : public testing::TestWithParam<std::vector<int>> {};

TEST_P(Interruption, PowersTheChipDownAndFails) {
    const std::vector<int>& signals = GetParam();
    Bench bench("chip=1051");
    const std::string file = bench.WriteFile("prog.bin", Bytes(1024, 0x00));
    const pid_t child = bench.Start({"/LINE", "/NOASK", "/1KB", file});
    if (!WaitForTheWrite(bench, child)) {
        bench.Wait(child);
        FAIL() << "the program ended before its write was under way";
    }
    for (const int signal : signals) {
        kill(child, signal);
    }
    const RunResult r = bench.Wait(child);
    EXPECT_NE(std::find(signals.begin(), signals.end(), r.signal), signals.end())
        << r.exitCode << " " << r.signal;
    EXPECT_NE(r.err.find("Preruseno: procesor je vypnut."), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(kWritten), std::string::npos) << r.out;
    const Bytes chip = bench.Chip();
    EXPECT_EQ(chip[0], 0x00) << "what was written stays";
    EXPECT_EQ(chip[1023], 0xFF) << "the write did not run to its end";
    bench.ExpectCleanTrace();
}

INSTANTIATE_TEST_SUITE_P(
    LineModeE2E, Interruption,
    testing::Values(std::vector<int>{SIGINT}, std::vector<int>{SIGTERM}, std::vector<int>{SIGHUP},
                    std::vector<int>{SIGQUIT},
                    // Two close together (a terminal's Ctrl+C and `timeout` both deliver one):
                    // the second waits for the power-down too, and one of them ends the program.
                    std::vector<int>{SIGINT, SIGINT}, std::vector<int>{SIGTERM, SIGINT}),
    [](const testing::TestParamInfo<std::vector<int>>& tested) {
        std::string name;
        for (const int signal : tested.param) {
            name += (name.empty() ? "" : "Then") + std::string(sigabbrev_np(signal));
        }
        return name;
    });

// Every other signal whose default action ends a process takes the same course as SIGTERM
// (a CPU-time limit sends SIGXCPU in the middle of the busy-waiting write), and finishes the
// byte being written; an abort ends the program at once, after its exit actions end a pulse
// under way and leave the board idle. One test each.
class EndingSignal : public testing::TestWithParam<int> {};

TEST_P(EndingSignal, PowersTheChipDownFirst) {
    const int signal = GetParam();
    Bench bench("chip=1051");
    const std::string file = bench.WriteFile("prog.bin", Bytes(1024, 0x00));
    const pid_t child = bench.Start({"/LINE", "/NOASK", "/1KB", file});
    if (!WaitForTheWrite(bench, child)) {
        bench.Wait(child);
        FAIL() << "the program ended before its write was under way";
    }
    kill(child, signal);
    const RunResult r = bench.Wait(child);
    EXPECT_EQ(r.signal, signal) << r.exitCode;
    if (signal != SIGABRT) {
        EXPECT_NE(r.err.find("Preruseno: procesor je vypnut."), std::string::npos) << r.err;
    }
    EXPECT_EQ(r.out.find(kWritten), std::string::npos) << r.out;
    const Bytes chip = bench.Chip();
    EXPECT_EQ(chip[0], 0x00) << "what was written stays";
    EXPECT_EQ(chip[1023], 0xFF) << "the write did not run to its end";
    bench.ExpectCleanTrace({}, signal == SIGABRT);
}

INSTANTIATE_TEST_SUITE_P(LineModeE2E, EndingSignal,
                         testing::Values(SIGXCPU, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                         SIGTRAP, SIGSYS, SIGPOLL, SIGRTMIN, SIGRTMAX, SIGABRT),
                         [](const testing::TestParamInfo<int>& tested) {
                             return tested.param == SIGRTMIN ? std::string("RTMIN")
                                    : tested.param == SIGRTMAX
                                        ? std::string("RTMAX")
                                        : std::string(sigabbrev_np(tested.param));
                         });

// A CPU-time limit as a shell sets it (`ulimit -S -t 1`): the busy-waiting blank check, write
// and verify of 2 KB take longer than that, and the run ends by SIGXCPU with the chip powered
// down.
TEST(LineModeE2E, ACpuTimeLimitEndsTheRunWithTheChipPoweredDown) {
    Bench bench("chip=2051");
    bench.LimitCpuSeconds(1);
    const RunResult r =
        bench.Run({"/LINE", "/NOASK", bench.WriteFile("prog.bin", Bytes(2048, 0x00))});
    EXPECT_EQ(r.signal, SIGXCPU) << r.exitCode;
    EXPECT_NE(r.err.find("Preruseno: procesor je vypnut."), std::string::npos) << r.err;
    bench.ExpectCleanTrace();
}

// A file-size limit (`ulimit -f`) that the port trace outgrows costs the trace its end, never
// the run: the chip is programmed and verified.
TEST(LineModeE2E, AFileSizeLimitTheTraceOutgrowsDoesNotStopTheRun) {
    Bench bench("chip=1051");
    bench.LimitFileBytes(64 * 1024);
    const Bytes image = Image(1024, 15);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", bench.WriteFile("p.bin", image)});
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(bench.Chip(), image);
    EXPECT_EQ(ReadAll(bench.Trace()).size(), 64u * 1024) << "the trace stops at the limit";
}

TEST(LineModeE2E, AReaderThatGoesAwayDoesNotStopTheChipOperation) {
    Bench bench("chip=1051");
    const Bytes image = Image(1024, 7);
    const std::string file = bench.WriteFile("prog.bin", image);
    int output = -1;
    const pid_t child = bench.Start({"/LINE", "/NOASK", "/1KB", file}, "", &output);
    const bool underWay = WaitForTheWrite(bench, child);
    close(output); // as `| head -c 600` does: the next line written meets a closed pipe
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(underWay);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the exit code still tells the result";
    EXPECT_EQ(bench.Chip(), image);
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, AStopWaitsForThePowerDownAndTheRunGoesOnAfterSigcont) {
    Bench bench("chip=1051");
    const Bytes image = Image(1024, 8);
    const std::string file = bench.WriteFile("prog.bin", image);
    const pid_t child = bench.Start({"/LINE", "/NOASK", "/1KB", file});
    ASSERT_TRUE(WaitForTheWrite(bench, child));
    kill(child, SIGTSTP);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    {
        SCOPED_TRACE("while stopped");
        // The write ran to its end and powered the chip down; trace and chip are on disk.
        EXPECT_EQ(bench.Chip(), image);
        bench.ExpectCleanTrace();
    }
    kill(child, SIGCONT);
    const RunResult r = bench.Wait(child);
    ExpectProgrammedAndVerified(bench, r, image);
}

TEST(LineModeE2E, TwoRunsOnOneChipFileOneIsRefused) {
    Bench bench("chip=1051");
    const Bytes first = Image(1024, 10);
    const pid_t child = bench.Start({"/LINE", "/NOASK", "/1KB", bench.WriteFile("a.bin", first)});
    ASSERT_TRUE(WaitForTheWrite(bench, child));
    test_support::Finished second =
        bench.RunAside({"/LINE", "/NOASK", "/1KB", bench.WriteFile("b.bin", Image(1024, 11))});
    const RunResult r = bench.Wait(child);
    EXPECT_EQ(second.exitCode, 255) << second.err;
    EXPECT_NE(second.err.find("pouziva jiny beh programu"), std::string::npos) << second.err;
    EXPECT_NE(second.out.find("Programator neni dostupny (soubor simulovaneho cipu " +
                              bench.ChipFile() + " pouziva jiny beh programu)"),
              std::string::npos)
        << second.out;
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(bench.Chip(), first) << "the first run's image is kept whole";
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, AChipFilePathNamingAnotherFileIsRefusedAndLeftUntouched) {
    Bench bench("chip=1051");
    const std::string notes = "shopping list\n";
    const std::string other = bench.WriteFile("notes.txt", Bytes(notes.begin(), notes.end()));
    bench.SetEnv("CIPOVAR_SIM_CHIP", other);
    const RunResult r =
        bench.Run({"/LINE", "/NOASK", "/1KB", bench.WriteFile("prog.bin", Image(1024, 12))});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_NE(r.err.find(other + " neni soubor simulovaneho cipu"), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(other), notes);
}

// The texts of a run whose outputs were closed go nowhere: not into the trace, the chip's file
// or its lock, which would otherwise get descriptors 1 and 2.
TEST(LineModeE2E, ClosedOutputsCarryNoTextIntoTheTraceOrTheChipFile) {
    Bench bench("chip=1051");
    bench.CloseOutputs();
    const Bytes image = Image(1024, 14);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", bench.WriteFile("p.bin", image)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(bench.Chip(), image);
    bench.ExpectCleanTrace();
}

TEST(LineModeE2E, AFifoNamedLikeTheSettingsFileDoesNotHoldTheStartUp) {
    Bench bench("chip=1051");
    ASSERT_EQ(mkfifo(bench.File(data::kSettingsFileName).c_str(), 0644), 0);
    const Bytes image = Image(1024, 13);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", bench.WriteFile("p.bin", image)});
    ExpectProgrammedAndVerified(bench, r, image); // with the default settings
}

} // namespace
