#pragma once
// Time as the programs see it: a monotonic microsecond count, the time of day in hundredths,
// BIOS-style ticks, waits, and the busy counting loop that the calibrated delays are made of.
// RealClock reads the machine; VirtualClock is driven by tests, and the simulated board keeps
// time on the same object, so a whole chip run takes no real time in a test.
#include <cstdint>

namespace pc {

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

// The BIOS tick count at a time of day given in microseconds since midnight: the BIOS counts
// 0x1800B0 ticks a day (about 18.2 a second). In microseconds the product stays well inside
// 64 bits.
inline std::uint32_t BiosTicksAt(std::uint64_t microsOfDay) {
    constexpr std::uint64_t kTicksPerDay = 0x1800B0;
    constexpr std::uint64_t kMicrosPerDay = 86'400ull * 1'000'000u;
    return static_cast<std::uint32_t>(microsOfDay * kTicksPerDay / kMicrosPerDay);
}

class Clock {
public:
    virtual ~Clock() = default;

    // Microseconds since this clock was made; never goes backwards.
    virtual std::uint64_t MonotonicMicros() = 0;
    // The same in nanoseconds, for waits that must end close to their deadline; a clock
    // without a finer reading gives its microseconds.
    virtual std::uint64_t MonotonicNanos() { return MonotonicMicros() * 1000u; }
    // Local time of day, as DOS reports it (hundredths of a second).
    virtual TimeOfDay GetTimeOfDay() = 0;
    // Ticks since midnight at 18.2 a second, as the BIOS counts them.
    virtual std::uint32_t BiosTicks() = 0;
    // Waits at least the given time.
    virtual void WaitMicros(std::uint64_t micros) = 0;
    void WaitMillis(std::uint32_t millis) { WaitMicros(std::uint64_t{millis} * 1000u); }
    // Busy-counts the given number of turns of a counting loop. On the real clock this is the
    // loop itself (its speed is what calibration measures); on the virtual clock it advances
    // time by a set cost per turn.
    virtual void SpinTurns(std::uint64_t turns) = 0;
};

} // namespace pc
