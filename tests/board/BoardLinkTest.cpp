#include "board/BoardLink.h"

#include "pc/clock/RealClock.h"
#include "pc/clock/VirtualClock.h"
#include "pc/console/MemoryConsole.h"
#include "pc/ports/PortBus.h"
#include "sim/SimBoard.h"
#include "support/BoardScript.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct Access {
    bool write;
    std::uint16_t address;
    std::uint8_t value;
    std::uint64_t micros;
};

// Every access in order, with the virtual time it happened at; status reads answer `status`.
class AccessLog : public pc::PortBus {
public:
    explicit AccessLog(pc::Clock& clock) : clock_(clock) {}
    void Out(std::uint16_t address, std::uint8_t value) override {
        accesses.push_back({true, address, value, clock_.MonotonicMicros()});
    }
    std::uint8_t In(std::uint16_t address) override {
        accesses.push_back({false, address, status, clock_.MonotonicMicros()});
        return status;
    }
    std::vector<Access> accesses;
    std::uint8_t status = 0;

private:
    pc::Clock& clock_;
};

// A link on LPT1 whose loop turns take the given time, calibrated against that speed.
struct LinkFixture {
    explicit LinkFixture(double nanosPerTurn = 1.0, std::size_t keys = 0) : console(keys) {
        clock.SetNanosPerTurn(nanosPerTurn);
        link.SetPortBase(0);
    }
    pc::VirtualClock clock;
    AccessLog bus{clock};
    pc::MemoryConsole console;
    board::BoardLink link{bus, clock, console};
};

// Nanoseconds per turn that make 6,553,500 turns (DelayLoop (100, 0)) last `hundredths`.
double NanosPerTurnFor(double hundredths) {
    return hundredths * 1e7 / 6'553'500.0;
}

struct TransferCase {
    std::uint8_t data, control, lines;
    std::uint8_t firstControl, secondControl;
};

TEST(BoardLink, SetLinesWritesDataControlPauseDataControlAndKeepsTheState) {
    const TransferCase cases[] = {
        {0x55, 0xA0, 6, 0x1D, 0x1C},
        {0x00, 0x20, 12, 0x17, 0x16},
        {0xFF, 0x8E, 0, 0x1B, 0x1A},
    };
    for (const TransferCase& c : cases) {
        LinkFixture f;
        ASSERT_EQ(f.link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        f.link.SetLines(c.data, c.control, c.lines);
        const auto& a = f.bus.accesses;
        ASSERT_EQ(a.size(), 4u);
        const std::uint16_t addresses[] = {0x378, 0x37A, 0x378, 0x37A};
        const std::uint8_t values[] = {c.data, c.firstControl, c.control, c.secondControl};
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_TRUE(a[i].write);
            EXPECT_EQ(a[i].address, addresses[i]) << i;
            EXPECT_EQ(a[i].value, values[i]) << i;
        }
        EXPECT_EQ(a[0].micros, a[1].micros);
        EXPECT_GE(a[2].micros - a[1].micros, 100u);
        EXPECT_LE(a[2].micros - a[1].micros, 102u);
        EXPECT_EQ(f.link.State().DataByte, c.data);
        EXPECT_EQ(f.link.State().ControlByte, c.control);
        EXPECT_EQ(f.link.State().PortLines, c.lines);
    }
}

TEST(BoardLink, ReadNibbleTakesTheFourMultiplexerLinesWithBusyInverted) {
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {
        {0x78, 0xF0}, {0x80, 0x00}, {0x58, 0xD0}, {0x07, 0x40}, {0xC0, 0x80}, {0x20, 0x60}};
    for (const auto& [status, nibble] : cases) {
        LinkFixture f;
        f.bus.status = status;
        EXPECT_EQ(f.link.ReadNibble(), nibble) << int{status};
        EXPECT_EQ(f.link.ReadStatus(), status);
        ASSERT_EQ(f.bus.accesses.size(), 2u);
        EXPECT_FALSE(f.bus.accesses[0].write);
        EXPECT_EQ(f.bus.accesses[0].address, 0x379);
    }
}

TEST(BoardLink, PortIndexSelectsTheBaseAndAnUnknownIndexKeepsIt) {
    const std::pair<std::uint16_t, std::uint16_t> cases[] = {{0, 0x378}, {1, 0x278}, {2, 0x3BC}};
    for (const auto& [index, base] : cases) {
        LinkFixture f;
        f.link.SetPortBase(index);
        EXPECT_EQ(f.link.PortBase(), base);
        f.link.SetPortBase(5);
        EXPECT_EQ(f.link.PortBase(), base);
        f.link.SetLines(0, 0x20, 12);
        f.link.ReadStatus();
        for (const Access& a : f.bus.accesses) {
            EXPECT_EQ(a.address & ~3, base) << a.address;
        }
        EXPECT_EQ(f.bus.accesses.back().address, base + 1);
    }
}

TEST(BoardLink, WithoutAPortNothingReachesTheBusAndTheUserIsToldOnce) {
    pc::VirtualClock clock;
    AccessLog bus{clock};
    pc::MemoryConsole console;
    board::BoardLink link{bus, clock, console};
    link.SetPortBase(3);
    EXPECT_EQ(link.PortBase(), 0);
    link.SetLines(0x12, 0xA0, 6);
    link.SetLines(0x34, 0x20, 12);
    // Unconnected lines read high: a data byte of 0xFF, the chip ready.
    EXPECT_EQ(link.ReadNibble(), 0xF0);
    EXPECT_NE(link.ReadStatus() & 0x08, 0);
    EXPECT_TRUE(bus.accesses.empty());
    EXPECT_EQ(console.Diagnostics().size(), 1u);
    EXPECT_EQ(link.State().DataByte, 0x34);
    EXPECT_EQ(link.State().PortLines, 12);
    EXPECT_EQ(console.Output(), "");
}

TEST(BoardLink, DelayLoopCountsHighTimes65535PlusLowTurns) {
    const struct {
        std::uint16_t high, low;
        std::uint64_t turns;
    } cases[] = {{0, 0, 0}, {0, 1680, 1680}, {16, 43691, 1'092'251}, {100, 0, 6'553'500}};
    for (const auto& c : cases) {
        LinkFixture f;
        f.link.DelayLoop(c.high, c.low);
        EXPECT_EQ(f.clock.TurnCount(), c.turns);
    }
}

const char kFirstRunTexts[] = "Kalibruji casovac (1)\nKonec kalibrace (1)\n";
const char kSecondRunTexts[] = "Kalibruji casovac (2)\n"
                               "Poznamka: tato operace muze trvat az 5 sekund.\n"
                               "Konec kalibrace (2)\n";

struct CalibrationCase {
    const char* name;
    double nanosPerTurn;
    pc::TimeOfDay origin;
    bool secondRun;
    std::uint64_t millisAtMost; // what the whole calibration may take
    double timerCalibration;
    std::int32_t delayN;      // N of Delay (1.0e-4)
    std::uint64_t delayTurns; // the turns of DelayLoop (N shr 16, N and 0xFFFF)
};

TEST(BoardLink, CalibrationMeasuresTheLoopAndDelayCountsTheCalibratedTurns) {
    const CalibrationCase cases[] = {
        // A slow machine: the first run is long enough on its own; N = 1680.
        {"first run 39", NanosPerTurnFor(39), {10, 0, 0, 0}, false, 390, 39.0, 1680, 1680},
        // The same across midnight: the monotonic clock does not step back.
        {"over midnight", NanosPerTurnFor(39), {23, 59, 59, 90}, false, 390, 39.0, 1680, 1680},
        // A fast machine: the first run is under a hundredth, the second takes 6; N = 1092267,
        // that is High 16 and Low 43691.
        {"0 then 6",
         NanosPerTurnFor(0.06),
         {10, 0, 0, 0},
         true,
         31,
         0.06,
         1'092'267,
         16 * 65535 + 43691},
        // A first run of a few milliseconds is too coarse to take as it is: measured again,
        // over a run of tens of milliseconds, not hundreds.
        {"first run 2", NanosPerTurnFor(2), {10, 0, 0, 0}, true, 51, 2.0, 32768, 32768},
    };
    for (const CalibrationCase& c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f(c.nanosPerTurn);
        f.clock.SetTimeOfDay(c.origin);
        EXPECT_EQ(f.link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        EXPECT_LE(f.clock.MonotonicMicros(), c.millisAtMost * 1000);
        EXPECT_NEAR(f.link.TimerCalibration(), c.timerCalibration, 1e-9);
        EXPECT_EQ(f.console.Output(),
                  std::string(kFirstRunTexts) + (c.secondRun ? kSecondRunTexts : ""));
        EXPECT_EQ(f.console.KeyWaits(), 0u);

        EXPECT_EQ(f.link.DelayTurns(1.0e-4), c.delayN);
        // At the calibrated speed the loop counts them all, but for what the deadline cuts off
        // the last piece.
        f.clock.ResetTurnCount();
        const std::uint64_t start = f.clock.MonotonicMicros();
        f.link.Delay(1.0e-4);
        EXPECT_LE(f.clock.TurnCount(), c.delayTurns);
        EXPECT_GE(f.clock.TurnCount(), c.delayTurns - c.delayTurns / 100);
        EXPECT_GE(f.clock.MonotonicMicros() - start, 100u);
    }
}

TEST(BoardLink, CalibrationThatMeasuresNothingEndsWithTheInternalErrorAfterAKey) {
    LinkFixture f(0.0, 1);
    EXPECT_EQ(f.link.CalibrateTimer(), board::BoardLink::Calibration::ProgramEnds);
    const std::string error = "Interni chyba programu. Stisknete klavesu a program se ukonci...";
    const std::string output = f.console.Output();
    EXPECT_EQ(output,
              std::string(kFirstRunTexts) + kSecondRunTexts + error + "\nAutor se omlouva...\n");
    ASSERT_EQ(f.console.KeyWaits(), 1u);
    EXPECT_EQ(f.console.KeyWaitPositions()[0], output.find(error) + error.size());
}

TEST(BoardLink, DelayEndsJustAfterItsTimeWhateverTheLoopSpeed) {
    // Calibrated at one speed, then the loop runs three times as fast (a processor that
    // speeds up after start) or three times as slow (load, a power-saving state), or the
    // calibration never ran at all.
    const struct {
        bool calibrate;
        double hundredthsNow; // what 6,553,500 turns take after calibration
    } cases[] = {{true, 13}, {true, 117}, {true, 39}, {false, 39}};
    for (const auto& c : cases) {
        LinkFixture f(NanosPerTurnFor(39));
        if (c.calibrate) {
            f.link.CalibrateTimer();
        }
        f.clock.SetNanosPerTurn(NanosPerTurnFor(c.hundredthsNow));
        for (const double seconds : {1.0e-4, 1.0e-6, 2.5e-3}) {
            SCOPED_TRACE(testing::Message()
                         << c.calibrate << " " << c.hundredthsNow << " " << seconds);
            const std::uint64_t start = f.clock.Nanos();
            f.link.Delay(seconds);
            const auto waited = static_cast<double>(f.clock.Nanos() - start);
            EXPECT_GE(waited, seconds * 1e9);
            EXPECT_LE(waited, seconds * 1e9 * 1.03 + 2'000);
        }
    }
}

// The chip's programming sequences sent through the link to the simulated board, written out
// from the board's wiring: power-up, write with a 100 us pulse and the ready wait, read with
// both multiplexer halves, power-down.
// The simulated board driven through the link on LPT1, calibrated on the virtual clock.
class SimulatedChip : public test_support::BoardScript {
public:
    SimulatedChip() {
        link.SetPortBase(0);
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
    }

    pc::VirtualClock clock;
    sim::SimBoard chip{clock, sim::SimOptions{}};
    pc::MemoryConsole console;
    board::BoardLink link{chip, clock, console};

private:
    void Transfer(std::uint8_t data, std::uint8_t control, std::uint8_t lines) override {
        link.SetLines(data, control, lines);
    }
    std::uint8_t Nibble() override { return link.ReadNibble(); }
    bool Ready() override { return (link.ReadStatus() & 0x08) != 0; }
    void PulseDelay() override { link.Delay(1.0e-4); }
    void WaitMicros(std::uint64_t micros) override { clock.WaitMicros(micros); }
};

TEST(BoardLink, TwoKilobyteImageProgramsIntoTheSimulatedChipAndReadsBack) {
    SimulatedChip s;
    std::vector<std::uint8_t> image(2048);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>((i * 37 + i / 256) ^ 0xA5);
    }
    const std::uint64_t start = s.clock.MonotonicMicros();
    s.Write(image);
    // About 2.5 ms a byte: four transfers, the pulse, the 2 ms wait; all on the virtual clock.
    EXPECT_GE(s.clock.MonotonicMicros() - start, 2048u * 2'500u);
    EXPECT_EQ(s.ReadCode(image.size()), image);
    EXPECT_TRUE(s.chip.Violations().empty()) << s.chip.ViolationsText();
    EXPECT_TRUE(s.chip.Idle());
    EXPECT_TRUE(s.console.Diagnostics().empty());
}

TEST(BoardLink, UncalibratedTransferStillHoldsStrobeLowFor100usOnTheRealClock) {
    pc::RealClock clock;
    AccessLog bus(clock);
    pc::MemoryConsole console;
    board::BoardLink link(bus, clock, console);
    link.SetPortBase(0);
    link.SetLines(0x55, 0xA0, 6);
    ASSERT_EQ(bus.accesses.size(), 4u);
    EXPECT_GE(bus.accesses[2].micros - bus.accesses[1].micros, 100u);
}

} // namespace
