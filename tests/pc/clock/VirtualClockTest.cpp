#include "pc/clock/VirtualClock.h"

#include <gtest/gtest.h>

namespace {

struct DayCase {
    pc::TimeOfDay origin;
    std::uint64_t advanceMicros;
    pc::TimeOfDay expected;
    std::uint32_t expectedTicks;
};

TEST(VirtualClock, TimeOfDayAndTicksFollowTheOriginAndWrapAtMidnight) {
    const DayCase cases[] = {
        {{0, 0, 0, 0}, 0, {0, 0, 0, 0}, 0},
        // Noon is half a BIOS day of 0x1800B0 ticks.
        {{11, 59, 59, 99}, 10'000, {12, 0, 0, 0}, 0x1800B0 / 2},
        {{23, 59, 59, 90}, 150'000, {0, 0, 0, 5}, 0},
        {{1, 2, 3, 4}, 3'600'000'000, {2, 2, 3, 4}, 133'326},
    };
    for (const DayCase& c : cases) {
        pc::VirtualClock clock;
        clock.SetTimeOfDay(c.origin);
        clock.AdvanceMicros(c.advanceMicros);
        const pc::TimeOfDay t = clock.GetTimeOfDay();
        SCOPED_TRACE(testing::Message() << c.expected.hours << ":" << c.expected.minutes << ":"
                                        << c.expected.seconds << "." << c.expected.hundredths);
        EXPECT_EQ(t.hours, c.expected.hours);
        EXPECT_EQ(t.minutes, c.expected.minutes);
        EXPECT_EQ(t.seconds, c.expected.seconds);
        EXPECT_EQ(t.hundredths, c.expected.hundredths);
        EXPECT_EQ(clock.BiosTicks(), c.expectedTicks);
        EXPECT_EQ(clock.MonotonicMicros(), c.advanceMicros);
    }
}

TEST(VirtualClock, TimeMovesOnlyByWaitsSpinsAndAdvances) {
    pc::VirtualClock clock;
    EXPECT_EQ(clock.MonotonicMicros(), 0u);
    clock.WaitMillis(10);
    EXPECT_EQ(clock.MonotonicMicros(), 10'000u);
    clock.WaitMicros(7);
    EXPECT_EQ(clock.MonotonicMicros(), 10'007u);
    clock.SpinTurns(3'000); // 1 ns a turn unless set
    EXPECT_EQ(clock.Nanos(), 10'010'000u);
    clock.SetNanosPerTurn(59.5);
    clock.SpinTurns(1'000);
    EXPECT_EQ(clock.MonotonicNanos(), 10'069'500u);
    EXPECT_EQ(clock.MonotonicMicros(), 10'069u);
    EXPECT_EQ(clock.TurnCount(), 4'000u);
    clock.ResetTurnCount();
    clock.SetNanosPerTurn(0.0);
    clock.SpinTurns(1'000'000);
    EXPECT_EQ(clock.Nanos(), 10'069'500u);
    EXPECT_EQ(clock.TurnCount(), 1'000'000u);
}

} // namespace
