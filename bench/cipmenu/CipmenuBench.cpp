// How long cipmenu's timed waits really last. A real calibration of the busy loop against the
// tick count (its two result lines are printed), then many TimedSpin waits of 10 us, 50 us
// and 10 ms, each measured between its two timing marks on port 0x278 by the monotonic clock.
// Prints minimum, median and 99th percentile as multiples of the asked width, for the wait as
// the program runs it and for the calibrated loop alone, and exits non-zero when the targets
// are missed: minimum >= 1.00 for every width, median <= 1.10 for 50 us and 10 ms.
#include "menuprog/LoopTimer.h"
#include "pc/clock/RealClock.h"
#include "pc/crt/MemoryCrt.h"
#include "pc/ports/PortBus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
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
    return met ? 0 : 1;
}
