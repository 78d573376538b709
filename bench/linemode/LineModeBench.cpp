// Runs `cipovar /LINE /NOASK <image>` on the simulated board in real time (blank check, write,
// verify of a 2 KB chip) with a port trace, and compares the wall time of the whole run with
// the floor the board protocol sets, counted from the trace (common/TraceFloor.h).
// Prints the figures, the wall time of the same run without the trace, and the length of the
// write pulses (P3.2 low with 12 V on RST/VPP, from the trace) with the real-time priority the
// program takes where it may and without it (CIPOVAR_REALTIME=off): the longest and the 99.9th
// percentile. The exit code is 1 when the traced run takes more than 1.05 times the floor.
//
// With --fast it measures the fast mode instead (/FAST), for a 2 KB chip on the default board
// and on the slowest simulated board (prog-rise=5,vpp-rise=50,settle=5), and a 16 KB chip: the
// wall time of the fast run against the protocol floor of the same image on the same board
// (counted from a run without /FAST; target at most 0.45 x) and against the chip's own limit
// (written bytes x the simulated 1.2 ms byte write + 50 us; target at most 1.2 x), with its
// write pulses, the longest first.
#include "../common/TraceFloor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr double kTarget = 1.05;
constexpr double kFastOfFloorTarget = 0.45;
constexpr double kFastOfChipTarget = 1.2;

struct Run {
    int status = 0;
    double wall = 0.0; // seconds
};

// One run of the line mode on a fresh blank chip, with a port trace when `trace` is not empty.
struct Chip {
    const char* simOptions;
    const char* sizeOption;
};
constexpr Chip k2K{"chip=2051", "/2KB"};
constexpr Chip k2KSlowest{"chip=2051,prog-rise=5,vpp-rise=50,settle=5", "/2KB"};
constexpr Chip k16K{"chip=16k", "/16KB"};

Run RunLineMode(const std::filesystem::path& dir, const std::string& image,
                const std::string& trace, bool realtime = true, const Chip& model = k2K,
                bool fast = false) {
    const std::string chip =
        (dir /
         (trace.empty() ? "plain.sim" : std::filesystem::path(trace).stem().string() + ".sim"))
            .string();
    std::fflush(nullptr); // the child would write out what is buffered again
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("CIPOVAR_BOARD", "sim", 1);
        setenv("CIPOVAR_SIM", model.simOptions, 1);
        setenv("CIPOVAR_SIM_CHIP", chip.c_str(), 1);
        if (!trace.empty()) {
            setenv("CIPOVAR_TRACE", trace.c_str(), 1);
        }
        if (!realtime) {
            setenv("CIPOVAR_REALTIME", "off", 1);
        }
        if (std::freopen("/dev/null", "w", stdout) == nullptr ||
            std::freopen((dir / "stderr.txt").c_str(), "w", stderr) == nullptr) {
            _exit(127);
        }
        if (fast) {
            execl(CIPOVAR_BINARY, CIPOVAR_BINARY, "/LINE", "/NOASK", "/FAST", model.sizeOption,
                  image.c_str(), static_cast<char*>(nullptr));
        } else {
            execl(CIPOVAR_BINARY, CIPOVAR_BINARY, "/LINE", "/NOASK", model.sizeOption,
                  image.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    Run run;
    waitpid(child, &run.status, 0);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

// "longest 231 us, 99.9th percentile 215 us, shortest 201 us of 2048" for the write pulses.
void PrintPulses(const char* label, std::vector<unsigned long long> pulses) {
    if (pulses.empty()) {
        std::printf("  %s no write pulses in the trace\n", label);
        return;
    }
    std::sort(pulses.begin(), pulses.end());
    const std::size_t at = (pulses.size() * 999 + 999) / 1000 - 1;
    std::printf(
        "  %s\n      longest %llu us, 99.9th percentile %llu us, shortest %llu us, of %zu\n", label,
        pulses.back(), pulses[at], pulses.front(), pulses.size());
}

// The write pulses of a whole trace.
std::vector<unsigned long long> WritePulses(const std::string& trace) {
    const std::vector<bench::Access> accesses = bench::ReadTrace(trace);
    return bench::CountTrace(accesses, 0, accesses.size()).writePulseMicros;
}

bool Succeeded(const Run& run) {
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// The fast mode on one chip; true when both targets are met.
bool MeasureFast(const std::filesystem::path& dir, const std::string& image, const Chip& model) {
    const std::string described = (dir / "described.txt").string();
    const std::string fastTrace = (dir / "fast.txt").string();
    std::filesystem::remove(described);
    std::filesystem::remove(fastTrace);
    // Each run starts from a blank chip of its own.
    std::filesystem::remove(dir / "described.sim");
    std::filesystem::remove(dir / "fast.sim");
    const Run own = RunLineMode(dir, image, described, true, model, false);
    const Run fast = RunLineMode(dir, image, fastTrace, true, model, true);
    const std::vector<bench::Access> ownAccesses = bench::ReadTrace(described);
    const bench::TraceCounts ownCounts = bench::CountTrace(ownAccesses, 0, ownAccesses.size());
    const std::vector<bench::Access> accesses = bench::ReadTrace(fastTrace);
    const bench::TraceCounts c = bench::CountTrace(accesses, 0, accesses.size());
    const double floor = bench::ProtocolFloorSeconds(ownCounts);
    const double limit = bench::ChipLimitSeconds(c);
    const double ofFloor = floor > 0 ? fast.wall / floor : 0.0;
    const double ofChip = limit > 0 ? fast.wall / limit : 0.0;
    std::printf("cipovar /LINE /NOASK /FAST %s %s, %s, simulated board (real time)\n",
                model.sizeOption, image.c_str(), model.simOptions);
    std::printf("  exit codes         %d without /FAST, %d with it\n",
                WIFEXITED(own.status) ? WEXITSTATUS(own.status) : -1,
                WIFEXITED(fast.status) ? WEXITSTATUS(fast.status) : -1);
    std::printf("  written bytes      %ld\n", c.programmingPulses);
    std::printf("  without /FAST      %.3f s, its protocol floor %.3f s\n", own.wall, floor);
    std::printf("  with /FAST         %.3f s\n", fast.wall);
    std::printf("  of the floor       %.3f (target <= %.2f)\n", ofFloor, kFastOfFloorTarget);
    std::printf("  chip's own limit   %.3f s (written bytes x (1.2 ms + 50 us))\n", limit);
    std::printf("  of the chip limit  %.3f (target <= %.2f)\n", ofChip, kFastOfChipTarget);
    PrintPulses("write pulses with /FAST (25 us asked):", c.writePulseMicros);
    return Succeeded(own) && Succeeded(fast) && c.programmingPulses > 0 && ofFloor > 0 &&
           ofFloor <= kFastOfFloorTarget && ofChip <= kFastOfChipTarget;
}

int MainFast(const std::filesystem::path& dir, const std::string& image) {
    bool met = MeasureFast(dir, image, k2K);
    met = MeasureFast(dir, image, k2KSlowest) && met;
    // 16 KB of varied bytes: every byte is written.
    const std::string big = (dir / "image16k.bin").string();
    {
        std::ofstream out(big, std::ios::binary);
        for (unsigned i = 0; i < 16384; ++i) {
            out.put(static_cast<char>((i * 151 + 7) & 0x7F));
        }
    }
    met = MeasureFast(dir, big, k16K) && met;
    std::filesystem::remove_all(dir);
    if (!met) {
        std::printf("  a target was missed or a run did not succeed\n");
    }
    return met ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const bool fastMode = !args.empty() && args.front() == "--fast";
    if (fastMode) {
        args.erase(args.begin());
    }
    const std::string image = !args.empty() ? args.front() : CIPOVAR_EXAMPLES_DIR "/blink.hex";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("cipovar-linemode-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    if (fastMode) {
        return MainFast(dir, image);
    }
    const std::string trace = (dir / "trace.txt").string();
    const Run traced = RunLineMode(dir, image, trace);
    // The same run without the trace shows what writing the trace itself costs.
    const Run plain = RunLineMode(dir, image, "");
    const std::string normalTrace = (dir / "normal-priority.txt").string();
    const Run normal = RunLineMode(dir, image, normalTrace, false);
    const int status = traced.status;
    const double wall = traced.wall;

    const std::vector<bench::Access> accesses = bench::ReadTrace(trace);
    const bench::TraceCounts c = bench::CountTrace(accesses, 0, accesses.size());
    const double floor = bench::ProtocolFloorSeconds(c);
    std::printf("cipovar /LINE /NOASK /2KB %s on the simulated board (real time)\n", image.c_str());
    std::printf("  exit code          %d\n", WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    std::printf("  port accesses      %ld\n", c.accesses);
    std::printf("  transfers          %ld\n", c.transfers);
    std::printf("  power-ups          %ld\n", c.powerUps);
    std::printf("  written bytes      %ld\n", c.programmingPulses);
    std::printf("  erase/lock pulses  %ld\n", c.longPulses);
    std::printf("  protocol floor     %.3f s\n", floor);
    const double span = (c.lastMicros - c.firstMicros) * 1e-6;
    std::printf("  before 1st access  %.3f s (calibration and start-up)\n", c.firstMicros * 1e-6);
    std::printf("  1st to last access %.3f s, %.3f x floor\n", span,
                floor > 0 ? span / floor : 0.0);
    std::printf("  wall time          %.3f s\n", wall);
    const double ratio = floor > 0 ? wall / floor : 0.0;
    std::printf("  ratio              %.3f (target <= %.2f)\n", ratio, kTarget);
    std::printf("  without the trace  %.3f s, %.3f x floor\n", plain.wall,
                floor > 0 ? plain.wall / floor : 0.0);
    std::printf("  write pulses (P3.2 low at 12 V; this program's pulse is about 200 us):\n");
    PrintPulses("  real-time priority where allowed:", c.writePulseMicros);
    PrintPulses("  normal priority (CIPOVAR_REALTIME=off):", WritePulses(normalTrace));
    std::printf("  normal-priority run exit code %d\n",
                WIFEXITED(normal.status) ? WEXITSTATUS(normal.status) : -1);
    std::filesystem::remove_all(dir);
    const bool ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 && c.transfers > 0 &&
                     WIFEXITED(plain.status) && WEXITSTATUS(plain.status) == 0;
    if (!ran) {
        std::printf("  the run did not succeed\n");
    }
    return ran && ratio <= kTarget ? 0 : 1;
}
