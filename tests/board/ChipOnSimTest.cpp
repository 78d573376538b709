// The chip operations against the simulated board and chip: what the chip holds afterwards,
// the answers the operations give, and that no sequence breaks the chip's protocol.
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "pc/clock/VirtualClock.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"
#include "sim/SimBoard.h"
#include "support/TestName.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using board::OperationFault;

struct SimRig {
    // lineMode: no monitor and no prompts, as the line mode runs the operations.
    explicit SimRig(const std::string& simOptions, std::uint16_t lastAddress = 0x7FF,
                    bool lineMode = true)
        : board(clock, Parsed(simOptions)) {
        settings.LastAddress = lastAddress;
        settings.PortIndex = 0;
        ops.ReinitBoard();
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        ops.Step().EndStartup();
        if (lineMode) {
            ops.Step().EnterLineMode();
        }
    }
    ~SimRig() {
        std::vector<sim::ViolationKind> kinds;
        for (const sim::Violation& v : board.Violations()) {
            kinds.push_back(v.kind);
        }
        EXPECT_EQ(kinds, allowedViolations) << board.ViolationsText();
        EXPECT_TRUE(board.Idle());
    }
    static sim::SimOptions Parsed(const std::string& text) {
        const sim::ParsedSimOptions parsed = sim::ParseSimOptions(text);
        EXPECT_TRUE(parsed.errors.empty()) << text;
        return parsed.options;
    }
    std::vector<std::uint8_t>& Flash() { return board.GetChip()->Flash(); }

    std::vector<sim::ViolationKind> allowedViolations;
    pc::VirtualClock clock;
    sim::SimBoard board;
    board_test::RecordingBus bus{clock, &board};
    board_test::SilentConsole console;
    board::BoardLink link{bus, clock, console};
    data::ProgSettings settings;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
};

TEST(ChipOnSim, ReadSignatureAnswersTheChipInTheSocket) {
    struct Case {
        const char* options;
        std::uint16_t signature;
    };
    for (const Case& c :
         {Case{"chip=2051", 0x1E21}, Case{"chip=1051", 0x1E11}, Case{"chip=4051", 0x1E41},
          Case{"chip=none", 0xFFFF}, Case{"board=absent", 0xFFFF}}) {
        SCOPED_TRACE(c.options);
        SimRig rig(c.options);
        EXPECT_EQ(rig.ops.ReadSignature(), c.signature);
    }
}

TEST(ChipOnSim, EraseWriteBlankCheckVerifyAndRead) {
    SimRig rig("chip=2051");
    rig.Flash()[100] = 0x00;
    rig.ops.EraseChip();
    EXPECT_EQ(rig.ops.BlankCheck(), 0);

    rig.work.WorkBuffer.fill(0xFF);
    for (int i = 0; i < 10; ++i) {
        rig.work.WorkBuffer[200 * i + 7] = static_cast<std::uint8_t>(i * 17);
    }
    rig.ops.WriteChip();
    EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
    EXPECT_EQ(rig.ops.BlankCheck(), 10);
    EXPECT_EQ(rig.ops.ErrorCount(), 10);
    EXPECT_EQ(rig.ops.VerifyChip(), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rig.Flash()[200 * i + 7], i * 17);
    }

    const auto written = rig.work.WorkBuffer;
    rig.work.WorkBuffer.fill(0x5A);
    rig.ops.ReadChip();
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 2048, rig.work.WorkBuffer.begin()));
    EXPECT_EQ(rig.work.WorkBuffer[2048], 0x5A);
    EXPECT_EQ(rig.ops.VerifyChip(), 0);
}

TEST(ChipOnSim, SafeSteppingChangesNothing) {
    SimRig rig("chip=2051");
    rig.Flash()[5] = 0x33;
    const auto before = rig.Flash();
    rig.settings.StepMode = data::kStepModeSafe;
    rig.work.WorkBuffer.fill(0x00);
    rig.ops.EraseChip();
    rig.ops.WriteChip();
    rig.ops.WriteLockBit1();
    rig.ops.WriteLockBit2();
    EXPECT_EQ(rig.Flash(), before);
    EXPECT_FALSE(rig.board.GetChip()->LockBit1());
    EXPECT_EQ(rig.ops.VerifyChip(), 2048);
}

TEST(ChipOnSim, LockBitsAreProgrammedAndClearedByErase) {
    SimRig rig("chip=2051");
    rig.ops.WriteLockBit1();
    EXPECT_TRUE(rig.board.GetChip()->LockBit1());
    rig.ops.WriteLockBit2();
    EXPECT_TRUE(rig.board.GetChip()->LockBit2());
    rig.ops.EraseChip();
    EXPECT_FALSE(rig.board.GetChip()->LockBit1());
    EXPECT_FALSE(rig.board.GetChip()->LockBit2());
}

TEST(ChipOnSim, TestConnectionFindsAStuckMultiplexer) {
    struct Case {
        const char* options;
        bool ok;
        int statusReads;
    };
    // A stuck multiplexer returns 0x00 as 0x00 but 0x01 as 0x11: two bytes read, then none.
    for (const Case& c : {Case{"chip=2051", true, 512}, Case{"chip=none", true, 512},
                          Case{"chip=2051,mux=stuck", false, 4}}) {
        SCOPED_TRACE(c.options);
        SimRig rig(c.options);
        rig.bus.transfers.clear();
        EXPECT_EQ(rig.ops.TestConnection(), c.ok);
        EXPECT_EQ(rig.bus.statusReads, c.statusReads);
        std::set<std::uint8_t> testBytes;
        int upperHalfReads = 0;
        for (const auto& t : rig.bus.transfers) {
            if (t.ControlByte == 0x80) {
                testBytes.insert(t.DataByte);
            }
            upperHalfReads += t.ControlByte == 0x90 ? 1 : 0;
        }
        EXPECT_EQ(testBytes.size(), 256u) << "every test byte is sent";
        EXPECT_EQ(upperHalfReads, c.statusReads / 2);
    }
}

TEST(ChipOnSim, AChipThatNeverGetsReadyIsGivenUpAndPoweredDown) {
    SimRig rig("chip=2051,ready=never");
    rig.work.WorkBuffer.fill(0x00);
    // The power-down lowers XTAL1, which a chip that stays busy for ever sees as a step.
    rig.allowedViolations = {sim::ViolationKind::AddressStepWhileBusy};
    const std::uint64_t start = rig.clock.MonotonicMicros();
    rig.ops.WriteChip();
    EXPECT_EQ(rig.ops.Fault(), OperationFault::ChipNotReady);
    EXPECT_EQ(rig.ops.FaultAddress(), 0);
    EXPECT_LT(rig.clock.MonotonicMicros() - start, 30'000u);
    EXPECT_EQ(rig.Flash()[1], 0xFF) << "nothing written after the first byte";
}

TEST(ChipOnSim, CancelAndInterruptionLeaveTheChipPoweredDown) {
    {
        SimRig rig("chip=2051", 0x7FF, false);
        board_test::ScriptedMonitor monitor;
        monitor.answers = {board::PromptAnswer::Cancel};
        rig.ops.Step().SetMonitor(&monitor);
        rig.settings.StepMode = data::kStepModeFull;
        rig.work.WorkBuffer.fill(0x00);
        rig.ops.WriteChip();
        EXPECT_EQ(std::count(rig.Flash().begin(), rig.Flash().end(), 0xFF), 2048);
    }
    {
        SimRig rig("chip=2051");
        board_test::SignalCatcher catcher(SIGINT);
        pc::ExitGuard guard;
        pc::BoardOwner owner(rig.bus, &guard, nullptr);
        rig.ops.SetOwner(&owner);
        rig.bus.onStatusRead = [&] {
            if (rig.Flash()[300] == 0x00 && board_test::SignalCatcher::caught == 0 &&
                !pc::ExitGuard::InterruptPending()) {
                raise(SIGINT);
            }
        };
        rig.work.WorkBuffer.fill(0x00);
        rig.ops.WriteChip();
        EXPECT_EQ(board_test::SignalCatcher::caught, 1);
        EXPECT_EQ(rig.ops.Fault(), OperationFault::Interrupted);
        EXPECT_EQ(rig.ops.FaultAddress(), 301);
        EXPECT_EQ(rig.Flash()[300], 0x00);
        EXPECT_EQ(rig.Flash()[301], 0xFF);
    }
}

// The kinds of a list, in order.
std::vector<sim::ViolationKind> Kinds(const std::vector<sim::Violation>& list) {
    std::vector<sim::ViolationKind> kinds;
    for (const sim::Violation& v : list) {
        kinds.push_back(v.kind);
    }
    return kinds;
}

std::set<sim::ViolationKind> KindSet(const std::vector<sim::Violation>& list) {
    const std::vector<sim::ViolationKind> kinds = Kinds(list);
    return {kinds.begin(), kinds.end()};
}

// The programmer's own protocol applies 12 V in the read-signature mode and selects the write
// mode under it; and its pulses last about 200 us (11 ms for the lock bits): outside the
// datasheet's figures, but taken by the chip. The simulated chip notes exactly that, no more:
// the first byte of a write is on P1 well before its pulse.
TEST(ChipOnSim, TheProtocolsOwnPaceLeavesOnlyItsKnownNotes) {
    SimRig rig("chip=2051");
    rig.ops.EraseChip();
    rig.work.WorkBuffer.fill(0x3C);
    rig.ops.WriteChip();
    EXPECT_EQ(rig.ops.VerifyChip(), 0);
    rig.ops.WriteLockBit1();
    EXPECT_EQ(KindSet(rig.board.Notes()), (std::set{sim::ViolationKind::ModeSelectedUnderVpp,
                                                    sim::ViolationKind::LongWritePulse}))
        << rig.board.NotesText();
}

struct FastRig : SimRig {
    explicit FastRig(const std::string& simOptions = "chip=2051", std::uint16_t last = 0x7FF)
        : SimRig(simOptions, last) {
        settings.ProgOptions = data::ProgOptionSet{.FastMode = true};
    }
    ~FastRig() { EXPECT_TRUE(board.Notes().empty()) << board.NotesText(); }
};

// Every operation of the fast mode against the simulated chip, which checks each time of its
// datasheet: the right results, not one violation, not one note, and a byte written in about
// the chip's own 1.2 ms.
TEST(ChipOnSim, FastModeKeepsEveryDatasheetTime) {
    for (const std::uint16_t last : {std::uint16_t{0x7FF}, std::uint16_t{0x3FFF}}) {
        SCOPED_TRACE(last);
        FastRig rig(last == 0x7FF ? "chip=2051" : "chip=16k", last);
        EXPECT_EQ(rig.ops.ReadSignature(), last == 0x7FF ? 0x1E21 : 0x1E91);
        EXPECT_TRUE(rig.ops.TestConnection());
        rig.Flash()[9] = 0x00;
        rig.ops.EraseChip();
        EXPECT_EQ(rig.ops.BlankCheck(), 0);
        for (unsigned i = 0; i <= last; ++i) {
            rig.work.WorkBuffer[i] = static_cast<std::uint8_t>(i * 7 + 3);
        }
        const std::uint64_t start = rig.clock.MonotonicMicros();
        rig.ops.WriteChip();
        const std::uint64_t took = rig.clock.MonotonicMicros() - start;
        EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
        const std::uint64_t bytes = last + 1u;
        EXPECT_GE(took, bytes * 1200);
        EXPECT_LT(took, bytes * 1300) << "far from the chip's own pace";
        EXPECT_EQ(rig.ops.VerifyChip(), 0);
        const auto written = rig.work.WorkBuffer;
        rig.work.WorkBuffer.fill(0);
        rig.ops.ReadChip();
        EXPECT_TRUE(
            std::equal(written.begin(), written.begin() + bytes, rig.work.WorkBuffer.begin()));
        rig.ops.WriteLockBit1();
        rig.ops.WriteLockBit2();
        EXPECT_TRUE(rig.board.GetChip()->LockBit1());
        EXPECT_TRUE(rig.board.GetChip()->LockBit2());
        rig.ops.EraseChip();
        EXPECT_FALSE(rig.board.GetChip()->LockBit1());
        EXPECT_EQ(rig.ops.BlankCheck(), 0);
    }
}

// Each time of the fast mode cut below the datasheet's minimum: the simulated chip says which.
TEST(ChipOnSim, FastModeTimesCutShortAreEachCaught) {
    struct Case {
        const char* name;
        void (*shorten)(board::FastTiming&);
        void (board::ChipOperations::*operation)();
        sim::ViolationKind caught;
    };
    using board::ChipOperations;
    using K = sim::ViolationKind;
    const Case cases[] = {
        {"enable set-up",
         [](board::FastTiming& t) {
             t.transferPause = 0.2e-6;
             t.transferGap = 0;
             t.latchSetUp = 0;
             t.enableSetUp = 0.2e-6;
         },
         &ChipOperations::WriteChip, K::EnableSetUp},
        {"12 V set-up", [](board::FastTiming& t) { t.vppSetUp = 2e-6; }, &ChipOperations::WriteChip,
         K::VppSetUp},
        {"data set-up",
         [](board::FastTiming& t) {
             t.transferPause = 0.5e-6;
             t.dataSetUp = 0;
         },
         &ChipOperations::WriteChip, K::DataSetUp},
        {"write pulse", [](board::FastTiming& t) { t.writePulse = 0.5e-6; },
         &ChipOperations::WriteChip, K::ShortWritePulse},
        {"ready to increment",
         [](board::FastTiming& t) {
             t.transferPause = 0.4e-6;
             t.transferGap = 0;
             t.readyToIncrement = 0;
         },
         &ChipOperations::WriteChip, K::IncrementTooSoon},
        {"12 V hold", [](board::FastTiming& t) { t.vppHold = 5e-6; }, &ChipOperations::EraseChip,
         K::VppHold},
        {"lock-bit pulse", [](board::FastTiming& t) { t.writePulse = 0.5e-6; },
         &ChipOperations::WriteLockBit2, K::ShortWritePulse},
        {"erase pulse", [](board::FastTiming& t) { t.eraseMillis = 9; }, &ChipOperations::EraseChip,
         K::ShortErasePulse},
        {"data valid",
         [](board::FastTiming& t) {
             t.transferPause = 0.2e-6;
             t.transferGap = 0;
             t.dataValid = 0.5e-6;
         },
         &ChipOperations::ReadChip, K::ReadBeforeDataValid},
        {"increment clock",
         [](board::FastTiming& t) {
             t.transferPause = 0.1e-6;
             t.transferGap = 0;
         },
         &ChipOperations::ReadChip, K::ShortIncrementClock},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimRig rig("chip=2051", 0x0F);
        rig.settings.ProgOptions = data::ProgOptionSet{.FastMode = true};
        board::FastTiming timing;
        c.shorten(timing);
        rig.ops.SetFastTiming(timing);
        for (std::size_t i = 0; i < rig.work.WorkBuffer.size(); ++i) {
            rig.work.WorkBuffer[i] = static_cast<std::uint8_t>(i); // P1 changes at every byte
        }
        (rig.ops.*c.operation)();
        EXPECT_EQ(KindSet(rig.board.Violations()), std::set{c.caught})
            << rig.board.ViolationsText();
        rig.allowedViolations = Kinds(rig.board.Violations());
    }
}

// A slow board: PROG pulled up late, 12 V through slow transistors, P1 through weak pull-ups,
// alone and together. Every operation in both paces programs the chip and its lock bits, reads
// it back, and keeps every time of the datasheet.
struct SlowBoard {
    const char* options;
    bool fast;
};

class SlowBoardTest : public testing::TestWithParam<SlowBoard> {};

TEST_P(SlowBoardTest, EveryOperationProgramsTheChipWithEveryTimeKept) {
    SimRig rig(std::string("chip=2051,") + GetParam().options, 0xFF);
    if (GetParam().fast) {
        rig.settings.ProgOptions = data::ProgOptionSet{.FastMode = true};
    }
    EXPECT_EQ(rig.ops.ReadSignature(), 0x1E21);
    EXPECT_TRUE(rig.ops.TestConnection());
    rig.Flash()[9] = 0x00;
    rig.ops.EraseChip();
    EXPECT_EQ(rig.ops.BlankCheck(), 0);
    for (unsigned i = 0; i <= 0xFF; ++i) {
        rig.work.WorkBuffer[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    rig.ops.WriteChip();
    EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
    for (unsigned i = 0; i <= 0xFF; ++i) {
        ASSERT_EQ(rig.Flash()[i], rig.work.WorkBuffer[i]) << i;
    }
    EXPECT_EQ(rig.ops.VerifyChip(), 0);
    const auto written = rig.work.WorkBuffer;
    rig.work.WorkBuffer.fill(0);
    rig.ops.ReadChip();
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 0x100, rig.work.WorkBuffer.begin()));
    rig.ops.WriteLockBit1();
    EXPECT_TRUE(rig.board.GetChip()->LockBit1());
    rig.ops.WriteLockBit2();
    EXPECT_TRUE(rig.board.GetChip()->LockBit2());
}

INSTANTIATE_TEST_SUITE_P(Boards, SlowBoardTest,
                         testing::Values(SlowBoard{"prog-rise=5,vpp-rise=50,settle=5", false},
                                         SlowBoard{"prog-rise=5", false},
                                         SlowBoard{"vpp-rise=50", false},
                                         SlowBoard{"settle=5", false},
                                         SlowBoard{"prog-rise=5,vpp-rise=50,settle=5", true},
                                         SlowBoard{"prog-rise=5", true},
                                         SlowBoard{"vpp-rise=50", true},
                                         SlowBoard{"settle=5", true}),
                         [](const auto& testCase) {
                             return (testCase.param.fast ? "Fast_" : "OwnPace_") +
                                    test_support::TestName(testCase.param.options);
                         });

} // namespace
