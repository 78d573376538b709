// The line mode ended from outside in the ways a machine ends a program, while the chip is
// powered: kill -9, SIGTERM, a CPU-time limit set as bash's `ulimit -t` sets it, a trace reader
// that stalls, in both protocols, during a write and at the lock bits. Each trace is replayed:
// the chip is unpowered within 10 ms of the program's end, no time of the chip's is broken,
// and the chip file holds exactly what the trace wrote. A trace that cannot be had (a FIFO
// nobody reads, /dev/full, a directory, a read-only file) is said, and the run goes on.
#include "LineBench.h"

#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace line_bench;
using namespace std::chrono_literals;

enum class Moment { DuringTheWrite, AtTheLockBits };
enum class Ending { Kill, Term, CpuLimit, StalledTraceThenTerm };

struct EndingCase {
    const char* name;
    bool fast; // the datasheet's timing (/FAST) instead of the described protocol
    Moment moment;
    Ending ending;
    rlim_t cpuSeconds = 0; // for CpuLimit: soft and hard
};

std::int64_t WallMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool Ended(pid_t child) {
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT);
    return info.si_pid != 0;
}

// Polls the run's progress (the chip file, which follows the chip; the output) until the
// moment has come; false when the run ended first.
bool WaitForTheMoment(const Bench& bench, pid_t child, Moment moment, bool fast) {
    bool ended = false;
    const bool came = test_support::PollUntil(
        test_support::Within(60s),
        [&] {
            if (moment == Moment::DuringTheWrite
                    ? bench.ProgrammedBytes() >= 5
                    : bench.OutputSoFar().find("Zakazuji dalsi") != std::string::npos) {
                return true;
            }
            ended = Ended(child);
            return ended;
        },
        1ms);
    if (came && !ended && moment == Moment::AtTheLockBits && !fast) {
        // Past lock bit 1's power-up (10 ms), inside its 11 ms pulse.
        std::this_thread::sleep_for(15ms);
    }
    return came && !ended;
}

// The last line of the file, without its line break.
std::string LastLine(const std::string& file) {
    const std::string text = ReadAll(file);
    const std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
    const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
    return text.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

// A killed program's guardian writes the power-down after the program's end: it is done when
// the trace ends with the idle transfer's last write, or has not grown for a second (a run
// killed at rest, or in its first transfer before its guardian started, leaves none to send).
bool TraceSettles(const std::string& trace) {
    std::string before = ReadAll(trace);
    auto since = test_support::PollClock::now();
    return test_support::PollUntil(test_support::Within(10s), [&] {
        const std::string now = ReadAll(trace);
        const std::string last = LastLine(trace);
        if (last.size() > 9 && last.substr(last.size() - 9) == " w 378 00") {
            return true;
        }
        if (now != before) {
            before = now;
            since = test_support::PollClock::now();
        }
        return test_support::PollClock::now() - since > 1s;
    });
}

// Reads a FIFO into a file from `after` on, until every writer has closed it.
class StalledReader {
public:
    StalledReader(const std::string& fifo, const std::string& into) : into_(into) {
        fd_ = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    }
    ~StalledReader() {
        if (thread_.joinable()) {
            thread_.join();
        }
        ::close(fd_);
    }
    bool Open() const { return fd_ >= 0; }
    void ResumeAfter(std::chrono::milliseconds stall) {
        thread_ = std::thread([this, stall] {
            std::this_thread::sleep_for(stall);
            ::fcntl(fd_, F_SETFL, 0);
            std::ofstream out(into_, std::ios::binary);
            char buffer[65536];
            ssize_t n = 0;
            while ((n = ::read(fd_, buffer, sizeof buffer)) != 0) {
                if (n > 0) {
                    out.write(buffer, n);
                } else if (errno != EINTR) {
                    break;
                }
            }
        });
    }
    void Finish() { thread_.join(); }

private:
    std::string into_;
    int fd_ = -1;
    std::thread thread_;
};

class LineEnding : public testing::TestWithParam<EndingCase> {};

TEST_P(LineEnding, LeavesTheChipUnpoweredWithEveryByteOnTheTraceAndInTheFile) {
    const EndingCase& c = GetParam();
    Bench bench("chip=2051");
    const Bytes image = Image(2048, 30);
    std::vector<std::string> arguments = {"/LINE", "/NOASK"};
    if (c.fast) {
        arguments.push_back("/FAST");
    }
    if (c.moment == Moment::DuringTheWrite) {
        arguments.push_back(bench.WriteFile("prog.bin", image));
    } else {
        bench.PutChip(image);
        arguments.insert(arguments.end(), {"/LOCK1", "/LOCK2"});
    }
    std::unique_ptr<StalledReader> reader;
    if (c.ending == Ending::StalledTraceThenTerm) {
        const std::string fifo = bench.File("trace.fifo");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        reader = std::make_unique<StalledReader>(fifo, bench.Trace());
        ASSERT_TRUE(reader->Open());
        bench.SetEnv("CIPOVAR_TRACE", fifo);
    }
    if (c.ending == Ending::CpuLimit) {
        bench.LimitCpuHardSeconds(c.cpuSeconds);
    }
    const pid_t child = bench.Start(arguments);
    if (c.ending != Ending::CpuLimit && !WaitForTheMoment(bench, child, c.moment, c.fast)) {
        bench.Wait(child);
        FAIL() << "the run ended before the moment came";
    }
    if (c.ending != Ending::CpuLimit && Ended(child)) {
        // A short run (the datasheet's lock-bit pulses) on a machine under load.
        bench.Wait(child);
        GTEST_SKIP() << "the run ended by itself before the moment could be used";
    }
    if (c.ending == Ending::Kill) {
        kill(child, SIGKILL);
    } else if (c.ending != Ending::CpuLimit) {
        kill(child, SIGTERM);
    }
    if (reader) {
        reader->ResumeAfter(300ms); // the program ends meanwhile, waiting for its reader
    }
    // A CPU limit may end the run in its start-up.
    const RunResult r = bench.Wait(child, c.ending != Ending::CpuLimit);
    const std::int64_t end = WallMicros();
    switch (c.ending) {
    case Ending::Kill:
        EXPECT_EQ(r.signal, SIGKILL) << r.exitCode;
        break;
    case Ending::CpuLimit:
        EXPECT_TRUE(r.signal == SIGXCPU || r.signal == SIGKILL) << r.exitCode << " " << r.signal;
        break;
    case Ending::Term:
    case Ending::StalledTraceThenTerm:
        EXPECT_EQ(r.signal, SIGTERM) << r.exitCode;
        EXPECT_NE(r.err.find("Preruseno: procesor je vypnut."), std::string::npos) << r.err;
        break;
    }
    if (reader) {
        reader->Finish();
    } else {
        ASSERT_TRUE(TraceSettles(bench.Trace())) << LastLine(bench.Trace());
    }
    if (LastLine(bench.Trace()).starts_with("# run ")) {
        // The run ended before it touched the board (a CPU limit in the start-up, a kill
        // that came as the lock bits' text did): nothing to power down, nothing to replay.
        return;
    }
    bench.ExpectCleanTrace();
    const test_support::Replay replay =
        test_support::ReplayTrace(bench.Trace(), "chip=2051", {}, bench.File("timing.sim"));
    ASSERT_NE(replay.runStartMicros, 0) << "the run's remark";
    const std::int64_t unpowered =
        replay.runStartMicros + static_cast<std::int64_t>(replay.lastMicros);
    EXPECT_LE(unpowered, end + 10'000) << "unpowered " << unpowered - end << " us after the end";
    std::printf("%s: the chip unpowered %+lld us from the program's end\n", c.name,
                static_cast<long long>(unpowered - end));
    if (c.ending != Ending::CpuLimit && c.moment == Moment::DuringTheWrite) {
        EXPECT_EQ(bench.Chip()[0], image[0]) << "what was written stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    LineModeE2E, LineEnding,
    testing::Values(
        EndingCase{"KillDuringTheWrite", false, Moment::DuringTheWrite, Ending::Kill},
        EndingCase{"KillDuringAFastWrite", true, Moment::DuringTheWrite, Ending::Kill},
        EndingCase{"KillAtTheLockBits", false, Moment::AtTheLockBits, Ending::Kill},
        EndingCase{"KillAtFastLockBits", true, Moment::AtTheLockBits, Ending::Kill},
        EndingCase{"TermDuringAFastWrite", true, Moment::DuringTheWrite, Ending::Term},
        EndingCase{"CpuLimitOfOneSecond", false, Moment::DuringTheWrite, Ending::CpuLimit, 1},
        EndingCase{"CpuLimitOfTwoSeconds", false, Moment::DuringTheWrite, Ending::CpuLimit, 2},
        EndingCase{"TermWhileTheTraceReaderStalls", false, Moment::DuringTheWrite,
                   Ending::StalledTraceThenTerm}),
    [](const testing::TestParamInfo<EndingCase>& tested) { return tested.param.name; });

// A trace the program cannot have, or cannot write, is said once; the run goes on, and the
// file is left as it was.
struct UnusableTrace {
    const char* name;
    std::string (*make)(Bench&); // the path, made ready
    const char* said;            // after "CIPOVAR_TRACE: "; <path> stands for the path
};

TEST(LineModeE2E, ATraceThatCannotBeHadIsSaidOnceAndTheRunGoesOn) {
    const UnusableTrace cases[] = {
        {"a FIFO nobody reads",
         [](Bench& b) {
             const std::string fifo = b.File("trace.fifo");
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             return fifo;
         },
         "z roury <path> nikdo necte, zaznam portu se nezapisuje."},
        {"a device that is always full", [](Bench&) { return std::string("/dev/full"); },
         "zapis do <path> selhal (na disku neni misto), zaznam portu je neuplny."},
        {"a directory", [](Bench& b) { return b.File(""); },
         "<path> neni obycejny soubor, roura ani znakove zarizeni, zaznam portu se nezapisuje."},
        {"a read-only file (for root too)",
         [](Bench& b) {
             const std::string file = b.WriteFile("trace.txt", Bytes{'x', '\n'});
             ::chmod(file.c_str(), 0444);
             return file;
         },
         "nemohu otevrit <path> (pristup odepren), zaznam portu se nezapisuje."},
    };
    for (const UnusableTrace& c : cases) {
        SCOPED_TRACE(c.name);
        Bench bench("chip=1051");
        const std::string path = c.make(bench);
        const std::string before = ReadAll(bench.Trace());
        bench.SetEnv("CIPOVAR_TRACE", path);
        const Bytes image = Image(1024, 31);
        const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", bench.WriteFile("p.bin", image)});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(bench.Chip(), image);
        std::string said = std::string("CIPOVAR_TRACE: ") + c.said;
        said.replace(said.find("<path>"), 6, path);
        const std::size_t at = r.err.find(said);
        EXPECT_NE(at, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("CIPOVAR_TRACE", at + 1), std::string::npos) << "once\n" << r.err;
        EXPECT_EQ(ReadAll(bench.Trace()), before) << "left as it was";
    }
}

} // namespace
