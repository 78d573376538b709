// Calibrates the board link's timer on the real clock, as the program does at start, then
// times many calls of Delay (1.0e-4) on the monotonic clock and prints the minimum, median and
// 99th percentile as multiples of 100 us. Targets: minimum at least 1.00, median at most 1.10.
//
// delay_bench [calls]   (default 20000)
#include "board/BoardLink.h"
#include "pc/clock/RealClock.h"
#include "pc/console/StdConsole.h"
#include "pc/ports/PortBus.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Delay never touches the port; the link only needs somewhere to send transfers.
class NoPort final : public pc::PortBus {
public:
    void Out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t In(std::uint16_t) override { return 0xFF; }
};

} // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    if (calls < 1) {
        std::fprintf(stderr, "usage: delay_bench [calls]\n");
        return 2;
    }
    pc::RealClock clock;
    pc::StdConsole console;
    NoPort port;
    board::BoardLink link(port, clock, console);
    const std::uint64_t calibrationStart = clock.MonotonicNanos();
    if (link.CalibrateTimer() != board::BoardLink::Calibration::Done) {
        return 1;
    }
    const double calibrationMillis =
        static_cast<double>(clock.MonotonicNanos() - calibrationStart) / 1e6;
    std::printf("TimerCalibration %.6f hundredths per 6553500 turns, measured in %.1f ms; "
                "Delay (1.0e-4) = %d turns\n",
                link.TimerCalibration(), calibrationMillis, link.DelayTurns(1.0e-4));

    std::vector<double> ratios;
    ratios.reserve(static_cast<std::size_t>(calls));
    for (long i = 0; i < calls; ++i) {
        const std::uint64_t start = clock.MonotonicNanos();
        link.Delay(1.0e-4);
        ratios.push_back(static_cast<double>(clock.MonotonicNanos() - start) / 100'000.0);
    }
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&ratios](double fraction) {
        return ratios[static_cast<std::size_t>(fraction * static_cast<double>(ratios.size() - 1))];
    };
    const double min = ratios.front();
    const double median = at(0.5);
    const double p99 = at(0.99);
    std::printf("Delay (1.0e-4) over %ld calls, in multiples of 100 us: min %.4f  median %.4f  "
                "p99 %.4f  max %.4f\n",
                calls, min, median, p99, ratios.back());

    // The millisecond waits of the chip operations (the erase pulse is 11 ms against the
    // chip's 10) must never come up short either.
    std::vector<double> millis;
    for (int i = 0; i < 100; ++i) {
        const std::uint64_t start = clock.MonotonicNanos();
        link.WaitMillis(11);
        millis.push_back(static_cast<double>(clock.MonotonicNanos() - start) / 1e6);
    }
    std::sort(millis.begin(), millis.end());
    std::printf("WaitMillis (11) over 100 calls, in ms: min %.4f  median %.4f  max %.4f\n",
                millis.front(), millis[millis.size() / 2], millis.back());

    const bool met = min >= 1.0 && median <= 1.10 && millis.front() >= 11.0;
    std::printf("targets (Delay min >= 1.00, median <= 1.10; WaitMillis min >= 11): %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
