// The 6-byte real, the loop calibration against the tick count, the conversion of
// microseconds into loop counts and the timed wait, on the virtual clock.
#include "MenuFakes.h"
#include "menuprog/LoopTimer.h"
#include "menuprog/Real48.h"
#include "pc/clock/VirtualClock.h"
#include "pc/crt/MemoryCrt.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using menuprog::LoopTimer;
using menuprog::Real48;
using menuprog_test::RecordingPorts;

TEST(Real48Test, EncodesExponentFractionAndSign) {
    struct Case {
        long double value;
        Real48 bytes;
    };
    const Case cases[] = {
        {0.0L, {0, 0, 0, 0, 0, 0}},
        {1.0L, {0x81, 0, 0, 0, 0, 0}},
        {-1.0L, {0x81, 0, 0, 0, 0, 0x80}},
        {0.5L, {0x80, 0, 0, 0, 0, 0}},
        {20.0L, {0x85, 0, 0, 0, 0, 0x20}},
        // The smallest step of the fraction at 1.0.
        {1.0L + std::ldexp(1.0L, -39), {0x81, 1, 0, 0, 0, 0}},
        // Half a step rounds to even (down), one and a half steps up.
        {1.0L + std::ldexp(1.0L, -40), {0x81, 0, 0, 0, 0, 0}},
        {1.0L + 3 * std::ldexp(1.0L, -40), {0x81, 2, 0, 0, 0, 0}},
        // Rounding up across a power of two moves the exponent.
        {2.0L - std::ldexp(1.0L, -41), {0x82, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menuprog::ToReal48(c.value), c.bytes) << static_cast<double>(c.value);
        EXPECT_EQ(menuprog::FromReal48(c.bytes), menuprog::RoundToReal48(c.value));
    }
    EXPECT_EQ(menuprog::FromReal48({0x85, 0, 0, 0, 0, 0x20}), 20.0L);
}

class LoopTimerTest : public testing::Test {
protected:
    pc::VirtualClock clock;
    RecordingPorts ports{clock};
    LoopTimer timer{clock, ports};
};

TEST_F(LoopTimerTest, MicrosToLoopsSplitsTheRoundedCount) {
    struct Case {
        long double loopsPerMicro;
        long double micros;
        std::uint16_t high, low;
    };
    const Case cases[] = {
        {20, 10000, 3, 3392}, // 200000 = 3 * 65536 + 3392
        {20, 10, 0, 200},
        {20, 50, 0, 1000},
        {20, 0, 0, 0},
        // The product is rounded to the 6-byte real first: just below a half becomes exactly
        // a half, which rounds to even.
        {1.5L, 1.0L - std::ldexp(1.0L, -45), 0, 2},
        {2.5L, 1.0L + std::ldexp(1.0L, -45), 0, 2},
        {2.5L, 1.0L, 0, 2},
        {3.5L, 1.0L, 0, 4},
    };
    for (const Case& c : cases) {
        timer.SetLoopsPerMicrosecond(c.loopsPerMicro);
        const menuprog::LoopCount loops = timer.MicrosToLoops(c.micros);
        EXPECT_EQ(loops.high, c.high) << static_cast<double>(c.micros);
        EXPECT_EQ(loops.low, c.low) << static_cast<double>(c.micros);
    }
}

TEST_F(LoopTimerTest, TimedSpinRunsItsTurnsBetweenTheTwoMarks) {
    struct Case {
        std::uint16_t high, low;
        std::uint64_t turns;
    };
    for (const Case c :
         {Case{3, 3392, 200000}, Case{0, 200, 200}, Case{0, 0, 0}, Case{1, 0, 65536}}) {
        ports.log.clear();
        clock.ResetTurnCount();
        timer.TimedSpin(c.high, c.low);
        EXPECT_EQ(clock.TurnCount(), c.turns);
        ASSERT_EQ(ports.Writes().size(), 2u);
        EXPECT_EQ(ports.Writes()[0], std::make_pair(std::uint16_t{0x278}, std::uint8_t{0x01}));
        EXPECT_EQ(ports.Writes()[1], std::make_pair(std::uint16_t{0x278}, std::uint8_t{0x00}));
    }
}

TEST_F(LoopTimerTest, WaitKeepsToTheAskedTimeWhenTheLoopSpeedChanges) {
    clock.SetNanosPerTurn(100.0); // at calibration: 10 turns a microsecond
    timer.SetLoopsPerMicrosecond(10);
    // Later the processor runs twice as fast (the wait goes on until the time is up), or a
    // third as fast (the loop is cut short when it is).
    for (const double nanosPerTurn : {50.0, 300.0}) {
        clock.SetNanosPerTurn(nanosPerTurn);
        for (const std::uint32_t micros : {10u, 50u, 10000u}) {
            ports.log.clear();
            timer.TimedWait(timer.MicrosToLoops(micros), micros);
            const std::uint64_t width = ports.log[1].micros - ports.log[0].micros;
            EXPECT_GE(width, micros) << nanosPerTurn;
            EXPECT_LE(width, micros + 2) << nanosPerTurn;
        }
    }
    clock.SetNanosPerTurn(100.0); // when the loop is right, it alone makes the width
    ports.log.clear();
    clock.ResetTurnCount();
    timer.TimedWait(timer.MicrosToLoops(50), 50);
    EXPECT_LE(clock.TurnCount(), 500u + 64u);
}

TEST_F(LoopTimerTest, CalibrationCountsWithoutOverflowAndWritesItsLines) {
    struct Case {
        double nanosPerTurn;
        int elapsedTicks;
        double tolerance; // of the constant, relative
    };
    // 1 ns a turn gives about 15000 loops of 65535 turns in 18 ticks; 0.05 ns about 300000,
    // which a 16-bit count would have wrapped; at 2000 ns one loop outlasts two ticks (a slow
    // machine), so the count is coarse and the ticks overshoot.
    for (const Case c : {Case{1.0, 18, 2e-4}, Case{0.05, 18, 2e-4}, Case{2000.0, 19, 1e-2}}) {
        pc::VirtualClock fresh;
        fresh.SetNanosPerTurn(c.nanosPerTurn);
        RecordingPorts freshPorts{fresh};
        LoopTimer calibrated{fresh, freshPorts};
        pc::MemoryCrt crt;
        calibrated.CalibrateLoops(crt);
        // The result is what the 18.2 ticks a second of the formula make of real ticks.
        const long double truth = 1000.0L / c.nanosPerTurn * 18.2L / (0x1800B0 / 86400.0L);
        EXPECT_NEAR(static_cast<double>(calibrated.LoopsPerMicrosecond() / truth), 1.0, c.tolerance)
            << c.nanosPerTurn;
        const std::string& text = crt.Transcript();
        const std::size_t second = text.find("\r\n") + 2;
        const std::string first = text.substr(0, second);
        const std::string head =
            "              uplynulo " + std::to_string(c.elapsedTicks) + " tiku   tj. ";
        ASSERT_EQ(first.rfind(head, 0), 0u) << first;
        EXPECT_EQ(first.substr(first.size() - 18), " projeti smycky \r\n");
        const long double count = std::stoll(first.substr(head.size()));
        EXPECT_NEAR(static_cast<double>(count * 65535 * c.nanosPerTurn * 1e-9L /
                                        (c.elapsedTicks / (0x1800B0 / 86400.0L))),
                    1.0, c.tolerance);
        EXPECT_EQ(text.substr(second),
                  "              konstanta casovace je " +
                      menuprog::FormatCalibrationConstant(calibrated.LoopsPerMicrosecond()) +
                      " tiku/usec\r\n");
    }
}

TEST_F(LoopTimerTest, CalibrationAcrossMidnightStartsAgainFromCountZero) {
    clock.SetTimeOfDay({23, 59, 59, 50}); // half a second before the tick count wraps
    pc::MemoryCrt crt;
    timer.CalibrateLoops(crt);
    EXPECT_EQ(crt.Transcript().rfind("              uplynulo 18 tiku   tj. ", 0), 0u);
    const long long count = std::stoll(crt.Transcript().substr(37));
    // Only the loops after the wrap are counted (a count from before it would be larger).
    EXPECT_NEAR(static_cast<double>(count) / (18 / (0x1800B0 / 86400.0) * 1e9 / 65535), 1.0, 2e-4);
    EXPECT_GT(clock.MonotonicMicros(), 1'400'000u);
}

TEST(CalibrationTextTest, ConstantIsShownInExponentNotationIn23Characters) {
    EXPECT_EQ(menuprog::FormatCalibrationConstant(20.0L), " 2.00000000000000E+0001");
    EXPECT_EQ(menuprog::FormatCalibrationConstant(0.125L), " 1.25000000000000E-0001");
    EXPECT_EQ(menuprog::FormatCalibrationConstant(1234.5L), " 1.23450000000000E+0003");
}

} // namespace
