// The programmer's own sequences keep their port writes: each operation at its own pace (no
// fast mode) writes exactly the bytes, to exactly the registers and in exactly the order it
// always has; only the waits between them may grow. The digests below were taken from the
// sequences before any wait was lengthened.
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "pc/clock/VirtualClock.h"
#include "sim/SimBoard.h"
#include "support/WriteDigest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Passes every access on to the simulated board, and digests the writes.
class DigestBus : public pc::PortBus {
public:
    // Keeps only a reference, so the board must outlive the bus; the test declares the board
    // first, which means it is destroyed after the bus.
    explicit DigestBus(pc::PortBus& board) : board_(board) {}
    void Out(std::uint16_t address, std::uint8_t value) override {
        // Address and value go in together and in call order, so the digest covers the register as
        // well as the byte. Reads go to the board without touching it.
        digest.Add(address, value);
        board_.Out(address, value);
    }
    std::uint8_t In(std::uint16_t address) override { return board_.In(address); }

    test_support::WriteDigest digest;

private:
    pc::PortBus& board_;
};

struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*run)(board::ChipOperations&);
    const char* digest;
};

class PortWrites : public testing::TestWithParam<Case> {};

TEST_P(PortWrites, AreThoseOfTheProtocolByteForByte) {
    pc::VirtualClock clock;
    sim::SimBoard board(clock, sim::ParseSimOptions("chip=2051").options);
    DigestBus bus(board);
    board_test::SilentConsole console;
    board::BoardLink link(bus, clock, console);
    ASSERT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
    data::ProgSettings settings;
    // This is the last address, not the size: 0x7FF stands for 2048 bytes.
    settings.LastAddress = 0x7FF;
    settings.PortIndex = 0;
    data::WorkData work;
    for (std::size_t i = 0; i < work.WorkBuffer.size(); ++i) {
        // The cast keeps the low eight bits: i = 0 gives 3, i = 36 gives 255, and i = 37 gives
        // 262, stored as 6. Neighbouring bytes always differ, so a byte skipped or sent twice by
        // WriteChip would alter the sequence.
        work.WorkBuffer[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    board::ChipOperations ops(link, settings, work);
    ops.Step().EndStartup();
    ops.Step().EnterLineMode();
    ops.ReinitBoard();
    // The set-up above has already written to the bus. Emptying the digest here makes it cover
    // only the operation under test, which starts from the state ReinitBoard left.
    bus.digest = {};
    GetParam().run(ops);
    EXPECT_EQ(bus.digest.Text(), GetParam().digest);
    EXPECT_TRUE(board.Violations().empty()) << board.ViolationsText();
}

// A digest text starts with the number of writes, so a failure shows whether the count changed or
// only the content. ReadChip, BlankCheck and VerifyChip share one digest because their write
// sequences are the same; they can differ only in what they do with the bytes read.
INSTANTIATE_TEST_SUITE_P(
    Described, PortWrites,
    testing::Values(Case{"ReinitBoard", [](board::ChipOperations& ops) { ops.ReinitBoard(); },
                         "8 writes, 6A7660C8B327CEE5"},
                    Case{"TestConnection", [](board::ChipOperations& ops) { ops.TestConnection(); },
                         "3100 writes, 395990923ED4D352"},
                    Case{"ReadSignature", [](board::ChipOperations& ops) { ops.ReadSignature(); },
                         "52 writes, 4778139F0731D246"},
                    Case{"ReadChip", [](board::ChipOperations& ops) { ops.ReadChip(); },
                         "32792 writes, A7D1E8A595FCAF51"},
                    Case{"BlankCheck", [](board::ChipOperations& ops) { ops.BlankCheck(); },
                         "32792 writes, A7D1E8A595FCAF51"},
                    Case{"WriteChip", [](board::ChipOperations& ops) { ops.WriteChip(); },
                         "32792 writes, 646F12B1F45A3F51"},
                    Case{"VerifyChip", [](board::ChipOperations& ops) { ops.VerifyChip(); },
                         "32792 writes, A7D1E8A595FCAF51"},
                    Case{"EraseChip", [](board::ChipOperations& ops) { ops.EraseChip(); },
                         "36 writes, 89ED9A9FAA697C53"},
                    Case{"WriteLockBit1", [](board::ChipOperations& ops) { ops.WriteLockBit1(); },
                         "36 writes, 4A06FF17E8E207BD"},
                    Case{"WriteLockBit2", [](board::ChipOperations& ops) { ops.WriteLockBit2(); },
                         "36 writes, 0AA741321460C829"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

} // namespace
