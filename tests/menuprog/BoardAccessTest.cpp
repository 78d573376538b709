// One transfer of the board lines: its port writes, its display in the upper window, the debug
// stops and their keys, and the status read.
#include "menuprog/BoardAccess.h"

#include "MenuFakes.h"
#include "menuprog/ProgramEnd.h"
#include "pc/clock/VirtualClock.h"
#include "pc/crt/MemoryCrt.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"

#include <csignal>
#include <gtest/gtest.h>

namespace {

using menuprog_test::RecordingPorts;
using Writes = std::vector<std::pair<std::uint16_t, std::uint8_t>>;

class BoardAccessTest : public testing::Test {
protected:
    pc::VirtualClock clock;
    RecordingPorts ports{clock};
    pc::MemoryCrt crt;
    int pendingSignal = 0;
    menuprog::BoardAccess board{ports, clock, crt, [this] { return pendingSignal; }};
};

TEST_F(BoardAccessTest, ResetLinesFromTheStartWritesControlFirstThenData) {
    board.ResetLines();
    EXPECT_EQ(ports.Writes(), (Writes{{0x378, 0x00}, {0x37A, 0x06}, {0x378, 0x00}, {0x37A, 0x07}}));
    EXPECT_EQ(crt.Transcript(), "") << "a reset is not displayed";
}

TEST_F(BoardAccessTest, ControlRegisterCarriesProgAndRstLevels) {
    struct Case {
        int prog, rst5, rst12;
        std::uint8_t latching, resting;
    };
    const Case cases[] = {
        {1, 1, 0, 0x0C, 0x0D}, // RST at 5 V, PROG high
        {1, 0, 0, 0x04, 0x05}, // RST off
        {1, 0, 1, 0x00, 0x01}, // 12 V: the 5 V switch is off
        {0, 0, 0, 0x06, 0x07},
    };
    board.SetPortBase(0x278);
    for (const Case& c : cases) {
        ports.log.clear();
        board.Lines().Prog = c.prog;
        if (c.rst12) {
            board.Lines().RstAt12V();
        } else if (c.rst5) {
            board.Lines().RstAt5V();
        } else {
            board.Lines().RstOff();
        }
        board.SendBoardLines(false);
        const Writes writes = ports.Writes();
        ASSERT_EQ(writes.size(), 4u);
        EXPECT_EQ(writes[1], std::make_pair(std::uint16_t{0x27A}, c.latching));
        EXPECT_EQ(writes[3], std::make_pair(std::uint16_t{0x27A}, c.resting));
    }
}

TEST_F(BoardAccessTest, DisplayedTransferShowsBothBytesInTheUpperWindow) {
    crt.Window(1, 13, 80, 25);
    crt.GotoXY(1, 4);
    menuprog::BoardLines& l = board.Lines();
    l.SupplyOn();
    l.P1Release = 1;
    l.P35 = 1;
    l.P37 = 1;
    l.RstAt5V();
    l.Prog = 1;
    l.SetDataBits(0xA5);
    board.SendBoardLines(true);
    EXPECT_EQ(ports.Writes(), (Writes{{0x378, 0xAC}, {0x37A, 0x0C}, {0x378, 0xA5}, {0x37A, 0x0D}}));
    const std::string first =
        "* D1=10101100  <DH>  (1000)   RST5:1 RST12:0 PROG:1 INT1:0 T0:0 T1:1 P37:1 Xt:0";
    ASSERT_EQ(first.size(), 79u);
    EXPECT_EQ(crt.RowText(1), first + " ");
    EXPECT_EQ(crt.RowText(2).substr(0, 28), "<RH>**  D2=10100101  (1001) ");
    // Back in the lower window where the cursor was; the next display goes on below.
    EXPECT_EQ(crt.WindowTop(), 13);
    EXPECT_EQ(crt.WhereY(), 4);
    board.SendBoardLines(true);
    EXPECT_EQ(crt.RowText(3).substr(0, 5), "* D1=");
    EXPECT_EQ(crt.KeyWaits(), 0) << "no stops outside debug mode";
}

TEST_F(BoardAccessTest, HiddenTransferNeverWaitsEvenInDebugMode) {
    board.SetDebugMode(true);
    board.SendBoardLines(false);
    EXPECT_EQ(crt.KeyWaits(), 0);
    EXPECT_EQ(crt.Transcript(), "");
    EXPECT_EQ(ports.Writes().size(), 4u);
}

TEST_F(BoardAccessTest, DebugModeStopsBeforeEachByteReachesTheBoard) {
    std::vector<std::size_t> writesAtStop;
    crt.OnKeyWait([&](pc::MemoryCrt&) { writesAtStop.push_back(ports.Writes().size()); });
    crt.PushKeys("  ");
    board.SetDebugMode(true);
    board.SendBoardLines(true);
    // At <DH> nothing is written yet; at <RH> ControlByte is on the data lines but not latched.
    EXPECT_EQ(writesAtStop, (std::vector<std::size_t>{0, 1}));
    EXPECT_TRUE(board.DebugMode());
}

TEST_F(BoardAccessTest, FAtAStopSwitchesDebugModeOffForTheRest) {
    crt.PushKeys("f");
    board.SetDebugMode(true);
    board.SendBoardLines(true);
    board.DebugPause();
    EXPECT_FALSE(board.DebugMode());
    EXPECT_EQ(crt.KeyWaits(), 1);
    EXPECT_NE(crt.Transcript().find("<RH>"), std::string::npos) << "the label is still written";
    EXPECT_EQ(crt.Transcript().find("Klabni keybu"), std::string::npos);
}

TEST_F(BoardAccessTest, EscAtAStopEndsTheProgramWithTheLinesAsTheyAre) {
    crt.PushKeys(std::string(1, pc::kKeyEsc));
    board.SetDebugMode(true);
    board.Lines().SupplyOn();
    board.SendBoardLines(true);
    ASSERT_TRUE(board.Halted()) << "Esc did not end the program";
    EXPECT_EQ(board.Stop().reason, menuprog::StopReason::EndRequested);
    EXPECT_EQ(board.Stop().code, 0);
    EXPECT_TRUE(ports.Writes().empty());
}

TEST_F(BoardAccessTest, DebugPauseWritesItsPromptOnlyInDebugMode) {
    board.DebugPause();
    EXPECT_EQ(crt.Transcript(), "");
    crt.PushKeys("k");
    board.SetDebugMode(true);
    board.DebugPause();
    EXPECT_EQ(crt.Transcript(), "Klabni keybu\r\n");
    EXPECT_EQ(crt.KeyWaits(), 1);
}

TEST_F(BoardAccessTest, StatusReadSplitsTheStatusRegister) {
    struct Case {
        std::uint8_t status;
        int ready, nibble;
    };
    const Case cases[] = {
        {0x78, 1, 0xF}, {0x80, 0, 0x0}, {0x58, 1, 0xD}, {0x00, 0, 0x4}, {0xF0, 0, 0xB}};
    board.SetPortBase(0x3BC);
    for (const Case& c : cases) {
        ports.status = [&](std::uint16_t address) {
            EXPECT_EQ(address, 0x3BD);
            return c.status;
        };
        board.ReadStatusLines();
        EXPECT_EQ(board.Lines().Ready, c.ready) << int{c.status};
        EXPECT_EQ(board.Lines().Nibble(), c.nibble) << int{c.status};
    }
}

TEST_F(BoardAccessTest, ASignalEndsTheProgramAtTheNextTransferAndPowerDownStillRuns) {
    board.SendBoardLines(false);
    pendingSignal = SIGTERM;
    ports.log.clear();
    board.SendBoardLines(false);
    board.ReadStatusLines();
    EXPECT_TRUE(board.Halted());
    EXPECT_EQ(board.Stop().reason, menuprog::StopReason::Signal);
    EXPECT_EQ(board.Stop().code, SIGTERM);
    EXPECT_TRUE(ports.log.empty()) << "nothing sent or read once the signal is seen";
    board.Lines().SupplyOn();
    board.Lines().RstAt5V();
    board.PowerDownAfterSignal();
    const Writes writes = ports.Writes();
    ASSERT_EQ(writes.size(), 12u);
    EXPECT_EQ(writes[0].second & 0x20, 0x20) << "the latch lets go of P1 first";
    EXPECT_EQ(writes[8].second, 0x20) << "the last transfer switches the supply off";
    EXPECT_EQ(writes[11].second, 0x07);
}

TEST_F(BoardAccessTest, WhileTheChipIsPoweredSignalsAreHeldAndAFailedPortEndsTheOperation) {
    pc::ExitGuard guard;
    pc::BoardOwner owner(ports, &guard, nullptr);
    board.SetOwner(&owner);
    board.ResetLines();
    EXPECT_FALSE(pc::ExitGuard::Deferring()) << "nothing powered, nothing held";
    ports.failure = "LPT1 (0x378), /dev/parport0: chyba vstupu a vystupu";
    board.ResetLines();
    EXPECT_FALSE(pc::ExitGuard::Deferring()) << "a failed port outside an operation: no throw";
    ports.failure.clear();
    board.Lines().SupplyOn();
    board.SendBoardLines(false);
    EXPECT_TRUE(pc::ExitGuard::Deferring()) << "held from the transfer that powers the chip";
    board.Lines().RstAt12V();
    board.SendBoardLines(false);
    ports.failure = "LPT1 (0x378), /dev/parport0: chyba vstupu a vystupu";
    board.ReadStatusLines();
    EXPECT_TRUE(board.Halted()) << "a failed port ends the operation";
    EXPECT_EQ(board.Stop().reason, menuprog::StopReason::PortGaveOut);
    EXPECT_EQ(board.Stop().detail, ports.failure);
    board.ForgetOperation();
    board.ClearStop();
    EXPECT_FALSE(pc::ExitGuard::Deferring());
    ports.failure.clear();
    board.Lines().SupplyOn();
    board.SendBoardLines(false);
    board.PowerDown(false);
    EXPECT_FALSE(pc::ExitGuard::Deferring()) << "released by the transfer that unpowers it";
}

} // namespace
