#pragma once
// A clock for tests: time stands still until something waits, spins or advances it, so a
// test can run a chip operation of seconds in no real time and assert on exact times.
#include "pc/clock/Clock.h"

#include <cstdint>

namespace pc {

class VirtualClock final : public Clock {
public:
    VirtualClock() = default;

    std::uint64_t MonotonicMicros() override { return nanos_ / 1000u; }
    std::uint64_t MonotonicNanos() override { return nanos_; }
    // The time of day is the origin plus the time passed on this clock, wrapping at midnight.
    TimeOfDay GetTimeOfDay() override;
    std::uint32_t BiosTicks() override;
    void WaitMicros(std::uint64_t micros) override { nanos_ += micros * 1000u; }
    // Advances time by turns times the cost of one turn.
    void SpinTurns(std::uint64_t turns) override;

    void AdvanceMicros(std::uint64_t micros) { nanos_ += micros * 1000u; }
    std::uint64_t Nanos() const { return nanos_; }

    // What one turn of the counting loop costs; 1 ns unless set.
    void SetNanosPerTurn(double nanos) { nanosPerTurn_ = nanos; }
    // The time of day at virtual time 0.
    void SetTimeOfDay(const TimeOfDay& origin);
    // Turns counted by SpinTurns since the clock was made (or since ResetTurnCount).
    std::uint64_t TurnCount() const { return turnCount_; }
    void ResetTurnCount() { turnCount_ = 0; }

private:
    std::uint64_t NanosOfDay() const;

    std::uint64_t nanos_ = 0;
    std::uint64_t originNanosOfDay_ = 0;
    double nanosPerTurn_ = 1.0;
    std::uint64_t turnCount_ = 0;
};

} // namespace pc
