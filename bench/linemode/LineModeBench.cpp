// Runs `cipovar /LINE /NOASK <image>` on the simulated board in real time (blank check, write,
// verify of a 2 KB chip) with a port trace, and compares the wall time of the whole run with
// the floor the board protocol sets, counted from the trace (common/TraceFloor.h).
// Prints the figures, the wall time of the same run without the trace, and the length of the
// write pulses (P3.2 low with 12 V on RST/VPP, from the trace) with the real-time priority the
// program takes where it may and without it (CIPOVAR_REALTIME=off): the longest and the 99.9th
// percentile. The exit code is 1 when the traced run takes more than 1.05 times the floor.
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

struct Run {
    int status = 0;
    double wall = 0.0; // seconds
};

// One run of the line mode on a fresh blank chip, with a port trace when `trace` is not empty.
Run RunLineMode(const std::filesystem::path& dir, const std::string& image,
                const std::string& trace, bool realtime = true) {
    const std::string chip =
        (dir /
         (trace.empty() ? "plain.sim" : std::filesystem::path(trace).stem().string() + ".sim"))
            .string();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("CIPOVAR_BOARD", "sim", 1);
        setenv("CIPOVAR_SIM", "chip=2051", 1);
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
        execl(CIPOVAR_BINARY, CIPOVAR_BINARY, "/LINE", "/NOASK", "/2KB", image.c_str(),
              static_cast<char*>(nullptr));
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

} // namespace

int main(int argc, char** argv) {
    const std::string image = argc > 1 ? argv[1] : CIPOVAR_EXAMPLES_DIR "/blink.hex";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("cipovar-linemode-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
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
