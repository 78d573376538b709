#pragma once
// The machine's own clock: CLOCK_MONOTONIC for intervals and waits, the local time of day for
// the DOS-style time and the BIOS tick count.
#include "pc/clock/Clock.h"

#include <cstdint>

namespace pc {

class RealClock final : public Clock {
public:
    RealClock();

    std::uint64_t MonotonicMicros() override;
    std::uint64_t MonotonicNanos() override;
    TimeOfDay GetTimeOfDay() override;
    std::uint32_t BiosTicks() override;
    // Sleeps for the bulk of the wait and spins on the monotonic clock for the tail, so the
    // wait is never shorter than asked and rarely much longer. Safe to call from a signal
    // handler (it uses only clock_gettime and clock_nanosleep).
    void WaitMicros(std::uint64_t micros) override;
    void SpinTurns(std::uint64_t turns) override;

private:
    std::uint64_t startNanos_;
};

} // namespace pc
