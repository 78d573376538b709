// How long cipmenu's timed waits really last. A real calibration of the busy loop against the
// tick count (its two result lines are printed), then many TimedSpin waits of 10 us, 50 us
// and 10 ms, each measured between its two timing marks on port 0x278 by the monotonic clock.
// Prints minimum, median and 99th percentile as multiples of the asked width, for the wait as
// the program runs it and for the calibrated loop alone, and exits non-zero when the targets
// are missed: minimum >= 1.00 for every width, median <= 1.10 for 50 us and 10 ms.
//
// Then the write pulses of real runs on the simulated board, from their port traces: cipmenu's
// item 1 (a 2 KB image) in a terminal (tmux), which takes real-time priority around each pulse
// where the system allows it (targets: longest at most 110 us, the datasheet's limit, and the
// 99.9th percentile at most 60 us), and cipovar's line mode (its pulse is about 200 us; target:
// longest at most twice that).
#include "../common/TraceFloor.h"
#include "menuprog/LoopTimer.h"
#include "pc/clock/RealClock.h"
#include "pc/crt/MemoryCrt.h"
#include "pc/ports/PortBus.h"
#include "support/RunProgram.h"
#include "support/Tmux.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Notes the time of the two timing marks; every other access goes nowhere.
class MarkTimer final : public pc::PortBus {
public:
    explicit MarkTimer(pc::Clock& clock) : clock_(clock) {}

    void Out(std::uint16_t address, std::uint8_t value) override {
        if (address == menuprog::LoopTimer::kTimingMarkPort) {
            (value != 0 ? rise : fall) = clock_.MonotonicNanos();
        }
    }
    std::uint8_t In(std::uint16_t) override { return 0xFF; }

    std::uint64_t rise = 0;
    std::uint64_t fall = 0;

private:
    pc::Clock& clock_;
};

struct Figures {
    double min, median, p99;
};

Figures Measure(menuprog::LoopTimer& timer, MarkTimer& marks, std::uint32_t micros, int calls,
                bool withFloor) {
    const menuprog::LoopCount loops = timer.MicrosToLoops(micros);
    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(calls));
    for (int i = 0; i < calls; ++i) {
        timer.TimedSpin(loops.high, loops.low, withFloor ? micros : 0);
        ratios.push_back(static_cast<double>(marks.fall - marks.rise) / (micros * 1000.0));
    }
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&](double q) {
        return ratios[std::min(ratios.size() - 1, static_cast<std::size_t>(q * ratios.size()))];
    };
    return {ratios.front(), at(0.5), at(0.99)};
}

struct Pulses {
    unsigned long long longest = 0, p999 = 0;
    std::size_t count = 0;
};

Pulses WritePulses(const std::string& trace) {
    const std::vector<bench::Access> accesses = bench::ReadTrace(trace);
    std::vector<unsigned long long> pulses =
        bench::CountTrace(accesses, 0, accesses.size()).writePulseMicros;
    Pulses p;
    p.count = pulses.size();
    if (!pulses.empty()) {
        std::sort(pulses.begin(), pulses.end());
        p.longest = pulses.back();
        p.p999 = pulses[(pulses.size() * 999 + 999) / 1000 - 1];
    }
    return p;
}

// cipmenu's item 1 with a 2 KB image, in a terminal; the trace's write pulses.
Pulses CipmenuItemOne(const std::filesystem::path& dir) {
    {
        std::ofstream image(dir / "image.bin", std::ios::binary);
        for (unsigned i = 0; i < 2048; ++i) {
            image.put(static_cast<char>((i * 29 + 3) & 0xFF));
        }
        std::ofstream(dir / "read_me.txt") << "read\n";
    }
    const std::string d = dir.string();
    constexpr std::chrono::seconds kPatience{30};
    test_support::Tmux terminal("cd " + d +
                                    " && CIPOVAR_BOARD=sim CIPOVAR_SIM_CHIP=chip.bin "
                                    "CIPOVAR_TRACE=trace.txt " CIPMENU_BINARY " image.bin; "
                                    "exec sleep 120",
                                80, 25, dir);
    bool ok = terminal.Started() && terminal.WaitFor("Zapni programator ATMELu", kPatience);
    terminal.SendKeys({"Space"});
    ok = ok && terminal.WaitFor("X, ESC) exit", kPatience);
    terminal.SendKeys({"1"});
    ok = ok && terminal.WaitFor(" verify:", kPatience) &&
         terminal.WaitFor("X, ESC) exit", std::chrono::seconds(60));
    terminal.SendKeys({"x"});
    if (!ok) {
        std::printf("  cipmenu's run did not succeed; the screen was:\n%s\n",
                    terminal.LastScreen().c_str());
        return {};
    }
    return WritePulses(d + "/trace.txt");
}

// cipovar's line mode on the example, the protocol's own pace; the trace's write pulses.
Pulses CipovarLineMode(const std::filesystem::path& dir) {
    const std::string d = dir.string();
    test_support::RunProgram(CIPOVAR_BINARY, {"/LINE", "/NOASK", CIPOVAR_EXAMPLES_DIR "/blink.hex"},
                             d, d,
                             {{"CIPOVAR_BOARD", "sim"},
                              {"CIPOVAR_SIM_CHIP", d + "/cipovar.sim"},
                              {"CIPOVAR_TRACE", d + "/cipovar-trace.txt"}});
    return WritePulses(d + "/cipovar-trace.txt");
}

void Print(const char* who, const Pulses& p) {
    std::printf("  %-28s longest %llu us, 99.9th percentile %llu us, of %zu\n", who, p.longest,
                p.p999, p.count);
}

} // namespace

int main(int argc, char** argv) {
    const int scale = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1;
    pc::RealClock clock;
    MarkTimer marks(clock);
    menuprog::LoopTimer timer(clock, marks);
    pc::MemoryCrt screen;
    timer.CalibrateLoops(screen);
    std::string lines = screen.Transcript();
    for (std::size_t at; (at = lines.find('\r')) != std::string::npos;) {
        lines.erase(at, 1);
    }
    std::printf("%s", lines.c_str());

    struct Width {
        std::uint32_t micros;
        int calls;
        bool medianTarget;
    };
    const Width widths[] = {
        {10, 20000 * scale, false}, {50, 10000 * scale, true}, {10000, 300 * scale, true}};
    bool met = true;
    std::printf("%-8s %7s  %-22s %-22s\n", "wait", "calls", "as run: min/med/p99",
                "loop alone: min/med/p99");
    for (const Width& w : widths) {
        const Figures run = Measure(timer, marks, w.micros, w.calls, true);
        const Figures loop = Measure(timer, marks, w.micros, w.calls, false);
        std::printf("%5u us %7d  %.3f / %.3f / %.3f    %.3f / %.3f / %.3f\n", w.micros, w.calls,
                    run.min, run.median, run.p99, loop.min, loop.median, loop.p99);
        met = met && run.min >= 1.0 && (!w.medianTarget || run.median <= 1.10);
    }
    std::printf("targets (min >= 1.00; median <= 1.10 for 50 us and 10 ms): %s\n",
                met ? "met" : "MISSED");

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("cipmenu-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::printf("write pulses on the simulated board, from the port traces:\n");
    const Pulses cipmenu = CipmenuItemOne(dir);
    Print("cipmenu item 1, 2 KB:", cipmenu);
    const Pulses cipovar = CipovarLineMode(dir);
    Print("cipovar /LINE (about 200 us):", cipovar);
    std::filesystem::remove_all(dir);
    const bool pulsesMet = cipmenu.count == 2048 && cipmenu.longest <= 110 && cipmenu.p999 <= 60 &&
                           cipovar.count > 0 && cipovar.longest <= 400;
    std::printf("targets (cipmenu longest <= 110 us, 99.9th <= 60 us; cipovar longest <= 400 us): "
                "%s\n",
                pulsesMet ? "met" : "MISSED");
    return met && pulsesMet ? 0 : 1;
}
