#include "sim/SimBoard.h"

#include "pc/clock/VirtualClock.h"
#include "pc/ports/BoardWiring.h"
#include "support/BoardScript.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using sim::ViolationKind;

// Drives the simulated board on LPT1 the way the wiring asks for it, written out here
// independently of the board driver: one transfer is data, control with STROBE low, 100 us,
// data, control with STROBE high.
class Bench : public test_support::BoardScript {
public:
    explicit Bench(const std::string& options = "", std::string chipFile = {})
        : board(clock, sim::ParseSimOptions(options).options, std::move(chipFile),
                [this](std::string_view line) { reports.emplace_back(line); }) {}

    std::uint8_t Status() { return board.In(0x379); }
    bool Ready() override { return (Status() & 0x08) != 0; }
    std::uint8_t Nibble() override {
        const std::uint8_t s = Status();
        return static_cast<std::uint8_t>(((s & 0x40) << 1) | ((~s & 0x80) >> 1) | (s & 0x30));
    }

    std::uint16_t Signature() {
        PowerOn();
        const std::uint16_t high = ReadByte();
        Send(0, 0xE0, 6);
        Send(0, 0xA0, 6);
        const std::uint16_t signature = static_cast<std::uint16_t>(high << 8 | ReadByte());
        PowerOff();
        return signature;
    }
    // Erase (0xA1) or a lock bit (0xAF, 0xA3). PROG is low from the first control write of
    // one transfer to that of the next: the wait given plus the transfer's 100 us. A lock bit's
    // write cycle is given its 2 ms before the power-down.
    void Pulse(std::uint8_t mode, std::uint64_t micros = 11'000) {
        PowerOn();
        Send(0, mode, 2);
        Send(0, mode, 0);
        clock.AdvanceMicros(micros);
        Send(0, mode, 2);
        if (mode != 0xA1) {
            clock.AdvanceMicros(2'000);
        }
        PowerOff();
    }
    bool Violated(ViolationKind kind) const {
        for (const sim::Violation& v : board.Violations()) {
            if (v.kind == kind) {
                return true;
            }
        }
        return false;
    }

    pc::VirtualClock clock;
    std::vector<std::string> reports;
    sim::SimBoard board;

    // How long STROBE stays low in a transfer.
    std::uint64_t strobeMicros = 100;

private:
    void Transfer(std::uint8_t data, std::uint8_t control, std::uint8_t lines) override {
        board.Out(0x378, data);
        board.Out(0x37A, lines ^ 0x1B);
        clock.AdvanceMicros(strobeMicros);
        board.Out(0x378, control);
        board.Out(0x37A, (lines | 1) ^ 0x1B);
    }
    void PulseDelay() override { clock.AdvanceMicros(100); }
    void WaitMicros(std::uint64_t micros) override { clock.AdvanceMicros(micros); }
};

TEST(SimBoard, SignatureAnswersForEachChipAndAllOnesWithoutOne) {
    const std::pair<const char*, std::uint16_t> cases[] = {
        {"chip=1051", 0x1E11}, {"chip=2051", 0x1E21}, {"chip=4051", 0x1E41},   {"chip=8k", 0x1E81},
        {"chip=16k", 0x1E91},  {"chip=none", 0xFFFF}, {"board=absent", 0xFFFF}};
    for (const auto& [options, signature] : cases) {
        Bench b(options);
        EXPECT_TRUE(b.board.Idle());
        EXPECT_EQ(b.Signature(), signature) << options;
        EXPECT_TRUE(b.board.Violations().empty()) << options << "\n" << b.board.ViolationsText();
        EXPECT_TRUE(b.board.Idle());
    }
}

TEST(SimBoard, ProgrammingClearsBitsOnlyAndReadsBack) {
    Bench b;
    b.Write({0x12, 0xF0, 0xFF, 0x00});
    EXPECT_EQ(b.ReadCode(5), (std::vector<std::uint8_t>{0x12, 0xF0, 0xFF, 0x00, 0xFF}));
    // A second pass can only take bits away.
    b.Write({0xFF, 0x0F, 0x5A});
    EXPECT_EQ(b.ReadCode(4), (std::vector<std::uint8_t>{0x12, 0x00, 0x5A, 0x00}));
    EXPECT_TRUE(b.board.Violations().empty()) << b.board.ViolationsText();
    EXPECT_EQ(b.board.GetChip()->Flash()[1], 0x00);
    EXPECT_TRUE(b.board.Idle());
}

TEST(SimBoard, ReadyGoesLowWhenPulseEndsAndReturnsAfterTheWriteTime) {
    Bench b;
    b.PowerOn();
    b.Send(0x42, 0x8E, 2);
    b.Send(0x42, 0x8E, 0);
    EXPECT_TRUE(b.Ready()); // during the pulse
    b.Send(0x42, 0x8E, 2);
    const std::uint64_t pulseEnd = b.clock.MonotonicMicros() - 100; // the first control write
    EXPECT_FALSE(b.Ready());
    b.clock.AdvanceMicros(pulseEnd + 1'199 - b.clock.MonotonicMicros());
    EXPECT_FALSE(b.Ready());
    b.clock.AdvanceMicros(1);
    EXPECT_TRUE(b.Ready());
    b.PowerOff();
    EXPECT_EQ(b.board.GetChip()->Flash()[0], 0x42);
}

TEST(SimBoard, EraseNeedsTenMillisecondsAndClearsTheLockBits) {
    Bench b;
    b.Write({0x00, 0x11});
    b.Pulse(0xAF);
    b.Pulse(0xA3);
    ASSERT_TRUE(b.board.GetChip()->LockBit1() && b.board.GetChip()->LockBit2());
    b.Pulse(0xA1, 9'899);
    EXPECT_TRUE(b.Violated(ViolationKind::ShortErasePulse));
    EXPECT_EQ(b.board.GetChip()->Flash()[0], 0x00);
    EXPECT_TRUE(b.board.GetChip()->LockBit1());
    b.Pulse(0xA1, 9'900);
    EXPECT_EQ(b.ReadCode(2), (std::vector<std::uint8_t>{0xFF, 0xFF}));
    EXPECT_FALSE(b.board.GetChip()->LockBit1() || b.board.GetChip()->LockBit2());
    EXPECT_EQ(b.board.Violations().size(), 1u) << b.board.ViolationsText();
}

TEST(SimBoard, LockBitOneStopsProgrammingAndLockBitTwoStopsReading) {
    Bench b;
    b.Write({0x5A});
    b.Pulse(0xAF);
    b.Write({0x00});
    EXPECT_EQ(b.ReadCode(1)[0], 0x5A);
    b.Pulse(0xA3);
    EXPECT_EQ(b.ReadCode(1)[0], 0xFF);
    EXPECT_EQ(b.Signature(), 0x1E21);
    EXPECT_EQ(b.board.GetChip()->Flash()[0], 0x5A);
    EXPECT_TRUE(b.board.Violations().empty()) << b.board.ViolationsText();
}

TEST(SimBoard, ConnectionTestPassesEveryByteThroughLatchAndMultiplexer) {
    for (const bool stuck : {false, true}) {
        Bench b(stuck ? "mux=stuck" : "");
        b.PowerOn();
        bool ok = true;
        for (int i = 0; i < 256; ++i) {
            b.Send(static_cast<std::uint8_t>(i), 0x80, 4);
            const std::uint8_t back = b.ReadByte();
            ok = ok && back == i;
            if (i == 1 && stuck) {
                EXPECT_EQ(back, 0x11);
            }
        }
        b.Send(0, 0xA0, 4); // the latch lets go before P3.2 rises
        b.PowerOff();
        EXPECT_EQ(ok, !stuck);
        EXPECT_TRUE(b.board.Violations().empty()) << b.board.ViolationsText();
    }
}

struct ViolationCase {
    const char* name;
    void (*run)(Bench&);
    ViolationKind kind;
};

TEST(SimBoard, EachProtocolViolationIsRecorded) {
    const ViolationCase cases[] = {
        {"PROG pulse at 12 V in read-code mode",
         [](Bench& b) {
             b.PowerOn();
             b.Send(0, 0xAC, 2);
             b.Send(0, 0xAC, 0);
         },
         ViolationKind::ProgPulseInReadMode},
        {"PROG pulse at 12 V with no mode",
         [](Bench& b) {
             b.PowerOn();
             b.Send(0, 0xA2, 2);
             b.Send(0, 0xA2, 0);
         },
         ViolationKind::ProgPulseInNoMode},
        {"12 V without VCC", [](Bench& b) { b.Send(0, 0x20, 2); },
         ViolationKind::TwelveVoltsWithoutVcc},
        {"VCC off under 12 V",
         [](Bench& b) {
             b.PowerOn();
             b.Send(0, 0x8E, 2);
             b.Send(0, 0x0E, 2);
         },
         ViolationKind::VccOffUnderTwelveVolts},
        {"latch and chip on P1",
         [](Bench& b) {
             b.PowerOn();
             b.Send(0x55, 0x80, 6);
         },
         ViolationKind::BusConflict},
        {"P3.2 rising inside a transfer while the latch still drives P1",
         [](Bench& b) {
             b.PowerOn();
             b.Send(0x55, 0x80, 4);
             b.PowerOff(); // its first transfer raises P3.2 100 us before the latch lets go
         },
         ViolationKind::BusConflict},
        {"write while busy",
         [](Bench& b) {
             b.PowerOn();
             for (int i = 0; i < 2; ++i) {
                 b.Send(0, 0x8E, 2);
                 b.Send(0, 0x8E, 0);
                 b.Send(0, 0x8E, 2);
             }
         },
         ViolationKind::WriteWhileBusy},
        {"address step while busy",
         [](Bench& b) {
             b.PowerOn();
             b.Send(0, 0x8E, 2);
             b.Send(0, 0x8E, 0);
             b.Send(0, 0x8E, 2);
             b.Send(0, 0xCE, 2);
             b.Send(0, 0x8E, 2);
         },
         ViolationKind::AddressStepWhileBusy},
        {"short erase pulse", [](Bench& b) { b.Pulse(0xA1, 2'000); },
         ViolationKind::ShortErasePulse},
    };
    for (const ViolationCase& c : cases) {
        Bench b;
        c.run(b);
        ASSERT_EQ(b.board.Violations().size(), 1u) << c.name << "\n" << b.board.ViolationsText();
        EXPECT_EQ(b.board.Violations()[0].kind, c.kind) << c.name;
    }
}

TEST(SimBoard, FaultsOfTheVariableShowOnTheBoard) {
    {
        Bench b("weak=1");
        b.Write({0x01, 0x02, 0x03});
        EXPECT_EQ(b.ReadCode(3), (std::vector<std::uint8_t>{0x01, 0xFF, 0x03}));
    }
    {
        Bench b("ready=never");
        b.PowerOn();
        b.Send(0, 0x8E, 2);
        b.Send(0, 0x8E, 0);
        b.Send(0, 0x8E, 2);
        b.clock.AdvanceMicros(10'000'000);
        EXPECT_FALSE(b.Ready());
        b.PowerOff();
        EXPECT_TRUE(b.Ready());
    }
    {
        Bench b("erase-tries=3");
        b.Write({0x00});
        for (int pulse = 1; pulse <= 3; ++pulse) {
            b.Pulse(0xA1);
            EXPECT_EQ(b.ReadCode(1)[0], pulse < 3 ? 0x00 : 0xFF) << pulse;
        }
        EXPECT_TRUE(b.board.Violations().empty()) << b.board.ViolationsText();
    }
    {
        Bench b("board=absent");
        b.PowerOn();
        EXPECT_EQ(b.Status(), 0x7F);
        EXPECT_EQ(b.ReadByte(), 0xFF);
    }
}

// A byte (0x8E) or lock bit 1 (0xAF) written with short transfers: the mode at 5 V, 12 V on
// and `setUp` us later PROG low for 40 us, then PROG high. The board's clock stands at PROG's
// rise plus the 1 us of its transfer; the transfers that follow take 100 us again.
void ShortPulse(Bench& b, std::uint8_t mode, std::uint64_t setUp = 20) {
    b.PowerOn();
    b.clock.AdvanceMicros(10);
    b.strobeMicros = 1;
    b.Send(0x42, mode, 6);
    b.clock.AdvanceMicros(2);
    b.Send(0x42, mode, 2);
    b.clock.AdvanceMicros(setUp);
    b.Send(0x42, mode, 0);
    b.clock.AdvanceMicros(40);
    b.Send(0x42, mode, 2);
    b.strobeMicros = 100;
}

// 12 V switched off, and `after` us later the read-signature mode in a short transfer.
void ModeAfterVppOff(Bench& b, std::uint64_t after) {
    ShortPulse(b, 0x8E, 70);
    b.clock.AdvanceMicros(2'000);
    b.strobeMicros = 1;
    b.Send(0x42, 0x8E, 6);
    b.clock.AdvanceMicros(after);
    b.Send(0, 0xA0, 6);
    b.strobeMicros = 100;
    b.PowerOff();
}

// The times of a slow board and of the chip's write cycle, one case each: what the chip
// answers, what it keeps, and what the board records.
TEST(SimBoard, SlowLinesAndWriteCyclesAsTheChipSeesThem) {
    struct Case {
        const char* name;
        const char* options;
        void (*run)(Bench&);
        std::vector<ViolationKind> violations;
    };
    const Case cases[] = {
        {"PROG rises 5 us after its write: the chip turns busy then",
         "prog-rise=5",
         [](Bench& b) {
             ShortPulse(b, 0x8E);
             EXPECT_TRUE(b.Ready()) << "1 us after the write PROG is still low at the chip";
             b.clock.AdvanceMicros(4);
             EXPECT_FALSE(b.Ready());
             b.clock.AdvanceMicros(1'199);
             EXPECT_FALSE(b.Ready());
             b.clock.AdvanceMicros(1);
             EXPECT_TRUE(b.Ready());
             b.PowerOff();
             EXPECT_EQ(b.board.GetChip()->Flash()[0], 0x42);
         },
         {}},
        {"12 V reaches RST 50 us after the switch: a pulse 20 us after it is at 5 V",
         "vpp-rise=50",
         [](Bench& b) {
             ShortPulse(b, 0x8E, 20);
             b.clock.AdvanceMicros(2'000);
             b.PowerOff();
             EXPECT_EQ(b.board.GetChip()->Flash()[0], 0xFF) << "nothing programmed";
         },
         {ViolationKind::VppSetUp}},
        {"a pulse 70 us after the switch has its 12 V",
         "vpp-rise=50",
         [](Bench& b) {
             ShortPulse(b, 0x8E, 70);
             b.clock.AdvanceMicros(2'000);
             b.PowerOff();
             EXPECT_EQ(b.board.GetChip()->Flash()[0], 0x42);
         },
         {}},
        {"12 V leaves RST 50 us after the switch: the mode changed 20 us after it",
         "vpp-rise=50",
         [](Bench& b) { ModeAfterVppOff(b, 20); },
         {ViolationKind::ModeChangedUnderVpp}},
        {"the mode changed 60 us after the switch",
         "vpp-rise=50",
         [](Bench& b) { ModeAfterVppOff(b, 60); },
         {}},
        {"P1 settles 5 us after the chip's output changed: a read before gives the old byte",
         "settle=5",
         [](Bench& b) {
             b.Write({0x42});
             b.strobeMicros = 1;
             b.PowerOn();
             b.clock.AdvanceMicros(10); // the signature byte has settled
             b.Send(0, 0xAC, 6);
             EXPECT_EQ(b.ReadByte(), 0x1E);
             b.strobeMicros = 100;
             b.clock.AdvanceMicros(5);
             EXPECT_EQ(b.ReadByte(), 0x42);
             b.PowerOff();
         },
         {ViolationKind::ReadBeforeDataValid, ViolationKind::ReadBeforeDataValid}},
        {"a lock bit is written in a self-timed cycle",
         "",
         [](Bench& b) {
             ShortPulse(b, 0xAF);
             EXPECT_FALSE(b.Ready());
             b.clock.AdvanceMicros(1'198);
             EXPECT_FALSE(b.Ready());
             b.clock.AdvanceMicros(1);
             EXPECT_TRUE(b.Ready());
             b.PowerOff();
             EXPECT_TRUE(b.board.GetChip()->LockBit1());
         },
         {}},
        {"VCC off 500 us into a byte's write cycle: the byte stays unprogrammed",
         "",
         [](Bench& b) {
             ShortPulse(b, 0x8E);
             b.clock.AdvanceMicros(500);
             b.PowerOff();
             EXPECT_EQ(b.board.GetChip()->Flash()[0], 0xFF);
         },
         {ViolationKind::PowerOffDuringWrite}},
        {"RST at 0 V 500 us into a lock bit's write cycle: the lock bit stays unset",
         "",
         [](Bench& b) {
             ShortPulse(b, 0xAF);
             b.clock.AdvanceMicros(500);
             b.Send(0, 0xAF, 14);
             b.PowerOff();
             EXPECT_FALSE(b.board.GetChip()->LockBit1());
         },
         {ViolationKind::PowerOffDuringWrite}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b(c.options);
        c.run(b);
        std::vector<std::string> names, expected;
        for (const sim::Violation& v : b.board.Violations()) {
            names.emplace_back(sim::KindName(v.kind));
        }
        for (const ViolationKind kind : c.violations) {
            expected.emplace_back(sim::KindName(kind));
        }
        EXPECT_EQ(names, expected) << b.board.ViolationsText();
        EXPECT_TRUE(b.board.Idle());
    }
}

TEST(SimBoard, AddressCounterResetsOnRstAndWrapsAtTheChipSize) {
    Bench b("chip=1051");
    std::vector<std::uint8_t> image(1024);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    b.board.GetChip()->Flash() = image;
    const std::vector<std::uint8_t> twice = b.ReadCode(1025);
    EXPECT_EQ(twice[1024], image[0]);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), twice.begin()));
    EXPECT_EQ(b.ReadCode(1)[0], image[0]);
}

// The power-down a guardian sends for a program that died, from whatever state the program
// left: every pulse under way ends as the chip needs it, no write cycle is cut, and the board
// ends idle, with the pulse's byte or lock bit taken.
TEST(SimBoard, ThePowerDownFromAnyStateBreaksNoTimeAndEndsIdle) {
    const struct {
        const char* name;
        void (*leave)(Bench&);
        std::uint8_t firstByte;
        bool lockBit1;
    } cases[] = {
        {"powered, reading", [](Bench& b) { b.Send(0, 0xAC, 6); }, 0xFF, false},
        {"in a byte's pulse",
         [](Bench& b) {
             b.Send(0x5A, 0x8E, 2);
             b.Send(0x5A, 0x8E, 0);
         },
         0x5A, false},
        {"just after a byte's pulse",
         [](Bench& b) {
             b.Send(0x5A, 0x8E, 2);
             b.Send(0x5A, 0x8E, 0);
             b.Send(0x5A, 0x8E, 2);
         },
         0x5A, false},
        {"in lock bit 1's pulse",
         [](Bench& b) {
             b.Send(0, 0xAF, 2);
             b.Send(0, 0xAF, 0);
         },
         0xFF, true},
        {"in the erase pulse",
         [](Bench& b) {
             b.Send(0, 0xA1, 2);
             b.Send(0, 0xA1, 0);
         },
         0xFF, false},
        {"the latch driving P1 in a read mode, PROG low", [](Bench& b) { b.Send(0x55, 0x8C, 4); },
         0xFF, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bench b;
        b.PowerOn();
        c.leave(b);
        const pc::wiring::BoardTransfer last{
            b.board.DataLatch(), b.board.ControlLatch(),
            static_cast<std::uint8_t>((b.board.ControlRegister() ^ 0x0B) & 0x0E)};
        pc::wiring::WritePowerDown(
            last, 0,
            [&b](pc::PortRegister reg, std::uint8_t value) {
                b.board.Out(pc::RegisterAddress(0x378, reg), value);
            },
            [&b] { b.clock.AdvanceMicros(100); },
            [&b](std::uint64_t micros) { b.clock.AdvanceMicros(micros); });
        EXPECT_TRUE(b.board.Idle());
        EXPECT_TRUE(b.board.Violations().empty()) << b.board.ViolationsText();
        EXPECT_EQ(b.board.GetChip()->Flash()[0], c.firstByte);
        EXPECT_EQ(b.board.GetChip()->LockBit1(), c.lockBit1);
    }
}

class ChipFileTest : public testing::Test {
protected:
    test_support::TempDir dir;
    std::string path = dir.File("chip.bin");
};

TEST_F(ChipFileTest, ChipIsKeptBetweenRunsAtEachPowerDown) {
    {
        Bench b("", path);
        b.Write({0xDE, 0xAD});
        EXPECT_TRUE(std::filesystem::exists(path)); // saved at power-down, before the end
        b.Pulse(0xAF);
    }
    {
        Bench b("", path);
        EXPECT_EQ(b.ReadCode(3), (std::vector<std::uint8_t>{0xDE, 0xAD, 0xFF}));
        EXPECT_TRUE(b.board.GetChip()->LockBit1());
        EXPECT_FALSE(b.board.GetChip()->LockBit2());
        EXPECT_TRUE(b.reports.empty());
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"chip.bin", "chip.bin.lock"}))
        << "no temporary file is left";
    EXPECT_EQ(std::filesystem::file_size(path),
              2048 + std::string("cipovar-sim-chip 1 2051 2048 lock=00\n").size());
}

// A run killed at any moment never gets to save: its file must hold every byte and lock bit
// the chip has taken, and nothing else, as soon as the chip takes it.
TEST_F(ChipFileTest, TheFileHoldsEachByteAsTheChipTakesItWithoutASave) {
    const std::string header = "cipovar-sim-chip 1 2051 2048 lock=";
    Bench b("", path);
    EXPECT_EQ(test_support::ReadAll(path), header + "00\n" + std::string(2048, '\xFF'))
        << "a blank chip's file is there from the start";
    b.PowerOn();
    b.Send(0x5A, 0x8E, 2);
    b.Send(0x5A, 0x8E, 0);
    b.Send(0x5A, 0x8E, 2);
    std::string expected = header + "00\n" + std::string(2048, '\xFF');
    expected[header.size() + 3] = '\x5A';
    EXPECT_EQ(test_support::ReadAll(path), expected) << "the byte, still powered";
    b.clock.AdvanceMicros(2'000);
    b.PowerOff();
    b.PowerOn();
    b.Send(0, 0xAF, 2);
    b.Send(0, 0xAF, 0);
    b.clock.AdvanceMicros(100);
    b.Send(0, 0xAF, 2);
    expected[header.size()] = '1';
    EXPECT_EQ(test_support::ReadAll(path), expected) << "lock bit 1, still powered";
    b.PowerOff();
}

TEST_F(ChipFileTest, FileOfAnotherChipOrDamagedIsReportedAndTheChipStartsBlank) {
    {
        Bench b("chip=1051", path);
        b.Write({0x00});
    }
    const char* damaged = "cipovar-sim-chip 1 2051 2048 lock=00\nshort";
    for (const bool otherChip : {true, false}) {
        if (!otherChip) {
            std::ofstream(path, std::ios::binary) << damaged;
        }
        Bench b("chip=2051", path);
        ASSERT_EQ(b.reports.size(), 1u);
        EXPECT_NE(b.reports[0].find(path), std::string::npos);
        EXPECT_EQ(b.ReadCode(1)[0], 0xFF);
    }
}

TEST_F(ChipFileTest, UnwritableFileIsReportedOnceAndTheRunGoesOn) {
    Bench b("", (dir.Path() / "missing-folder" / "chip.bin").string());
    b.Write({0x01});
    b.Write({0x00});
    EXPECT_EQ(b.reports.size(), 1u);
    EXPECT_EQ(b.ReadCode(1)[0], 0x00);
}

TEST_F(ChipFileTest, ASecondRunOnTheSameFileWaitsThenIsRefusedAndChangesNothing) {
    Bench first("", path);
    first.Write({0x11});
    Bench second("", path);
    EXPECT_GE(second.clock.MonotonicMicros(), sim::ChipFile::kClaimWaitMillis * 1000u)
        << "it waited for the first run to end";
    ASSERT_EQ(second.reports.size(), 1u);
    EXPECT_NE(second.reports[0].find("pouziva jiny beh programu"), std::string::npos)
        << second.reports[0];
    EXPECT_NE(second.board.PortFailure(0x378), "");
    EXPECT_EQ(first.board.PortFailure(0x378), "");
    second.Write({0x22});
    EXPECT_EQ(first.ReadCode(1)[0], 0x11) << "the first run's chip is its own";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              2)
        << "the chip file and its lock, no temporary file left";
}

TEST_F(ChipFileTest, AFileThatIsNotAChipFileIsRefusedAndLeftUntouched) {
    const std::string notes = "my notes, not a chip\n";
    std::ofstream(path, std::ios::binary) << notes;
    const std::string fifo = dir.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& file : {path, fifo, dir.Path().string()}) {
        SCOPED_TRACE(file);
        {
            Bench b("", file);
            ASSERT_EQ(b.reports.size(), 1u);
            EXPECT_NE(b.reports[0].find("zustava beze zmeny"), std::string::npos) << b.reports[0];
            EXPECT_NE(b.board.PortFailure(0x37A), "");
            b.Write({0x00});
        }
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    EXPECT_EQ(test_support::ReadAll(path), notes);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
