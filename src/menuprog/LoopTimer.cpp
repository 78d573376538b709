#include "menuprog/LoopTimer.h"

#include "pc/language/Translate.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace menuprog {
namespace {
constexpr std::uint16_t kCalibrationTurns = 65535;
constexpr std::int32_t kCalibrationTicks = 18;
} // namespace

void LoopTimer::CalibrateLoops(pc::Crt& screen) {
    std::uint64_t count = 0; // wide: a modern processor runs far more than 65535 loops in a second
    std::int32_t elapsed = 0;
    for (bool measured = false; !measured;) {
        // Start on a tick edge, so that the 18 ticks counted are 18 whole ticks of real time; a
        // start part-way through a tick would make the loop seem faster than it is.
        const std::uint32_t before = clock_.BiosTicks();
        std::uint32_t start = before;
        while (start == before) {
            SpinLoop(kCalibrationTurns);
            start = clock_.BiosTicks();
        }
        count = 0;
        for (;;) {
            SpinLoop(kCalibrationTurns);
            const std::uint32_t now = clock_.BiosTicks();
            if ((now >> 16) < (start >> 16)) {
                break; // the count wrapped at midnight: measure again from the new start
            }
            elapsed = static_cast<std::int32_t>(now - start);
            ++count;
            if (elapsed >= kCalibrationTicks) {
                measured = true;
                break;
            }
        }
    }
    const std::string indent(14, ' ');
    screen.Write(indent +
                 pc::Fill(pc::Tr("uplynulo {1} tiku   tj. {2} projeti smycky"), elapsed, count) +
                 " \r\n");
    const long double loops = static_cast<long double>(count) * 18.2L * 65535.0L /
                              static_cast<long double>(elapsed) * 0.000001L;
    SetLoopsPerMicrosecond(loops);
    screen.Write(indent +
                 pc::Fill(pc::Tr("konstanta casovace je {1} tiku/usec"),
                          FormatCalibrationConstant(LoopsPerMicrosecond())) +
                 "\r\n");
}

LoopCount LoopTimer::MicrosToLoops(long double micros) const {
    const long double x = RoundToReal48(micros * LoopsPerMicrosecond());
    long double rounded = std::nearbyint(x); // the default rounding: halves to even
    constexpr auto kMax = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
    if (!(rounded >= 0.0L)) {
        rounded = 0.0L;
    } else if (rounded > kMax) {
        rounded = kMax;
    }
    const auto n = static_cast<std::int32_t>(rounded);
    return LoopCount{static_cast<std::uint16_t>(n / 65536), static_cast<std::uint16_t>(n & 0xFFFF)};
}

void LoopTimer::TimedSpin(std::uint16_t high, std::uint16_t low, std::uint32_t atLeastMicros) {
    // A user-space program cannot disable interrupts; the wait is timed from its own start
    // instead, and a preemption can only lengthen it.
    ports_.Out(kTimingMarkPort, 0x01);
    const std::uint64_t start = clock_.MonotonicMicros();
    const std::uint64_t turns = std::uint64_t{high} * 65536u + low;
    if (atLeastMicros == 0) {
        for (std::uint16_t i = 0; i < high; ++i) {
            clock_.SpinTurns(65536);
        }
        if (low != 0) {
            clock_.SpinTurns(low);
        }
    } else {
        // The loop count is the calibration's estimate, but a processor's speed changes with
        // its load and clock: the loop alone came out at half or twice the asked width on a
        // busy machine. So the monotonic clock has the last word both ways: the loop stops
        // once the time is up, and the wait goes on until it is. The clock counts whole
        // microseconds, so one more than asked is the first reading that proves the whole
        // time has passed.
        const std::uint64_t until = start + atLeastMicros + 1;
        // The clock is read about four times a microsecond.
        const long double quarter = LoopsPerMicrosecond() / 4;
        const std::uint64_t chunk =
            quarter < 1 ? 1 : (quarter > 4096 ? 4096 : static_cast<std::uint64_t>(quarter));
        std::uint64_t left = turns;
        std::uint64_t now = start;
        while (left > 0 && now < until) {
            const std::uint64_t step = left < chunk ? left : chunk;
            clock_.SpinTurns(step);
            left -= step;
            now = clock_.MonotonicMicros();
        }
        SpinUntil(until, now);
    }
    ports_.Out(kTimingMarkPort, 0x00);
}

void LoopTimer::SpinFor(std::uint32_t micros) {
    const std::uint64_t now = clock_.MonotonicMicros();
    SpinUntil(now + micros + 1, now);
}

void LoopTimer::SpinUntil(std::uint64_t until, std::uint64_t now) {
    std::uint64_t turnsWithoutTick = 0;
    while (now < until) {
        clock_.SpinTurns(64);
        const std::uint64_t later = clock_.MonotonicMicros();
        turnsWithoutTick = later == now ? turnsWithoutTick + 64 : 0;
        if (turnsWithoutTick > 1'000'000) {
            clock_.WaitMicros(until - later); // a clock on which the loop takes no time
            break;
        }
        now = later;
    }
}

std::string FormatCalibrationConstant(long double value) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.14LE", value);
    // C gives at least two exponent digits; the screen shows the sign and four.
    std::string text = digits;
    const auto e = text.find('E');
    if (e != std::string::npos) {
        const char sign = text[e + 1];
        std::string exponent = text.substr(e + 2);
        exponent.insert(0, exponent.size() < 4 ? 4 - exponent.size() : 0, '0');
        text = text.substr(0, e + 1) + sign + exponent;
    }
    if (text.size() < 23) {
        text.insert(0, 23 - text.size(), ' ');
    }
    return text;
}

} // namespace menuprog
