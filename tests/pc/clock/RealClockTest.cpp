#include "pc/clock/RealClock.h"

#include <gtest/gtest.h>

namespace {

std::uint64_t HundredthsOfDay(const pc::TimeOfDay& t) {
    return ((static_cast<std::uint64_t>(t.hours) * 60 + t.minutes) * 60 + t.seconds) * 100 +
           t.hundredths;
}

// No waiting here (real-time accuracy is the benchmark's business): the readings of the
// machine's clock have to agree with each other.
TEST(RealClock, TicksAgreeWithTheTimeOfDayAndTheMonotonicClockNeverGoesBack) {
    pc::RealClock clock;
    const pc::TimeOfDay before = clock.GetTimeOfDay();
    const std::uint32_t ticks = clock.BiosTicks();
    const pc::TimeOfDay after = clock.GetTimeOfDay();
    for (const pc::TimeOfDay& t : {before, after}) {
        EXPECT_TRUE(t.hours >= 0 && t.hours < 24 && t.minutes >= 0 && t.minutes < 60 &&
                    t.seconds >= 0 && t.seconds < 60 && t.hundredths >= 0 && t.hundredths < 100);
    }
    const std::uint64_t from = HundredthsOfDay(before);
    const std::uint64_t to = HundredthsOfDay(after);
    if (to >= from) { // not across midnight
        // 0x1800B0 ticks a day; one tick of slack for the rounding of each side.
        EXPECT_GE(ticks + 1, from * 0x1800B0 / 8'640'000);
        EXPECT_LE(ticks, (to + 1) * 0x1800B0 / 8'640'000 + 1);
    }
    std::uint64_t last = clock.MonotonicNanos();
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t micros = clock.MonotonicMicros();
        const std::uint64_t nanos = clock.MonotonicNanos();
        EXPECT_GE(micros, last / 1000);
        EXPECT_GE(nanos / 1000, micros);
        last = nanos;
    }
    clock.SpinTurns(0);
    clock.WaitMicros(0);
}

} // namespace
