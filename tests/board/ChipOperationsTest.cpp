// The transfer sequences of the chip operations, the step prompts around them, the bounded
// ready wait and the interruption, on a recording port bus and the virtual clock.
#include "board/ChipOperations.h"

#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "data/NumberText.h"
#include "pc/clock/VirtualClock.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using board::OperationFault;
using board::PromptAnswer;
using board_test::RecordingBus;
using board_test::StatusFor;
using Lines = std::vector<std::string>;

const Lines kPowerUp = {"00 A0 0C", "00 A0 04", "00 A0 06"};
const Lines kPowerDown = {"00 A0 06", "00 A0 0E", "00 20 0C"};

Lines Bracketed(const Lines& middle) {
    Lines all = kPowerUp;
    all.insert(all.end(), middle.begin(), middle.end());
    all.insert(all.end(), kPowerDown.begin(), kPowerDown.end());
    return all;
}

struct Rig {
    // inStartup: the operations run as the windowed start-up's own board work.
    Rig(data::StepModeKind stepMode, std::uint16_t lastAddress, bool inStartup = false) {
        settings.StepMode = stepMode;
        settings.LastAddress = lastAddress;
        settings.PortIndex = 0;
        ops.TakeSettings(); // what is asked of ops outside an operation sees them too
        link.SetPortBase(settings.PortIndex);
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        if (!inStartup) {
            ops.Step().EndStartup();
        }
        ops.Step().SetMonitor(&monitor);
    }
    ~Rig() { EXPECT_EQ(bus.strayWrites, 0) << "only the data and control registers are written"; }

    pc::VirtualClock clock;
    RecordingBus bus{clock};
    board_test::SilentConsole console;
    board::BoardLink link{bus, clock, console};
    data::ProgSettings settings;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
    board_test::ScriptedMonitor monitor;
};

TEST(ChipOperations, BoardInitLeavesTheBoardIdleTwice) {
    Rig rig(data::kStepModeNone, 0x7FF);
    rig.ops.ReinitBoard();
    EXPECT_EQ(rig.bus.Texts(), (Lines{"00 20 0C", "00 20 0C"}));
    EXPECT_EQ(rig.ops.Step().StepText(), "Inicializuji programator");
}

TEST(ChipOperations, ReadChipReadsEachAddressInFourTransfers) {
    Rig rig(data::kStepModeNone, 2);
    const std::uint8_t chip[] = {0x12, 0xA5, 0x0F};
    // Which address the chip is at follows from the XTAL1 pulses since the power-up.
    rig.bus.status = [&chip](const RecordingBus& bus) {
        int address = 0;
        for (std::size_t i = 1; i < bus.transfers.size(); ++i) {
            const bool rise =
                (bus.transfers[i].ControlByte & 0x40) && !(bus.transfers[i - 1].ControlByte & 0x40);
            address += rise ? 1 : 0;
        }
        return StatusFor(bus.NibbleOf(chip[address % 3]), true);
    };
    rig.ops.ReadChip();
    const Lines perAddress = {"00 AC 06", "00 BC 06", "00 AC 06", "00 EC 06"};
    Lines middle;
    for (int i = 0; i < 3; ++i) {
        middle.insert(middle.end(), perAddress.begin(), perAddress.end());
    }
    EXPECT_EQ(rig.bus.Texts(), Bracketed(middle));
    EXPECT_EQ(rig.work.WorkBuffer[0], 0x12);
    EXPECT_EQ(rig.work.WorkBuffer[1], 0xA5);
    EXPECT_EQ(rig.work.WorkBuffer[2], 0x0F);
    EXPECT_EQ(rig.work.WorkBuffer[3], 0x00) << "only bytes 0 to LastAddress are filled";
    EXPECT_EQ(rig.bus.statusReads, 6);
}

// The program's settings changed while an operation runs (a size, the step mode, the fast
// mode) change nothing of it: it keeps the copy it took at its power-up.
TEST(ChipOperations, AnOperationKeepsTheSettingsItPoweredUpWith) {
    Rig rig(data::kStepModeNone, 2);
    rig.bus.status = [&rig](const RecordingBus&) {
        rig.settings.LastAddress = 0x3FFF;
        rig.settings.StepMode = data::kStepModeFull;
        rig.settings.ProgOptions.FastMode = true;
        return StatusFor(0, true);
    };
    rig.ops.ReadChip();
    const Lines perAddress = {"00 AC 06", "00 BC 06", "00 AC 06", "00 EC 06"};
    Lines middle;
    for (int i = 0; i < 3; ++i) {
        middle.insert(middle.end(), perAddress.begin(), perAddress.end());
    }
    EXPECT_EQ(rig.bus.Texts(), Bracketed(middle)) << "three addresses, at the protocol's pace";
    EXPECT_EQ(rig.monitor.prompts, 0);
}

TEST(ChipOperations, ReadSignatureReadsAddressesZeroAndOne) {
    Rig rig(data::kStepModeNone, 0x7FF);
    rig.bus.status = [](const RecordingBus& bus) {
        const bool second = bus.transfers.size() > 7;
        return StatusFor(bus.NibbleOf(second ? 0x21 : 0x1E), true);
    };
    EXPECT_EQ(rig.ops.ReadSignature(), 0x1E21);
    EXPECT_EQ(rig.ops.ChipSignature(), 0x1E21);
    EXPECT_EQ(rig.bus.Texts(), Bracketed({"00 A0 06", "00 B0 06", "00 A0 06", "00 E0 06",
                                          "00 A0 06", "00 B0 06", "00 A0 06"}));
}

struct WriteCase {
    std::uint16_t stepMode;
    Lines perByte;
    int prompts; // power-up 3, the shown transfers of the byte, power-down 3
};

class WriteOneByte : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteOneByte, SendsTheDescribedTransfers) {
    const WriteCase& c = GetParam();
    Rig rig(static_cast<data::StepModeKind>(c.stepMode), 0);
    rig.work.WorkBuffer[0] = 0x5A;
    std::vector<std::uint8_t> portLinesAtPrompts;
    rig.monitor.onPrompt = [&] { portLinesAtPrompts.push_back(rig.link.State().PortLines); };
    rig.ops.WriteChip();
    EXPECT_EQ(rig.bus.Texts(), Bracketed(c.perByte));
    EXPECT_EQ(rig.monitor.prompts, c.prompts);
    for (std::uint8_t lines : portLinesAtPrompts) {
        EXPECT_NE(lines, 0) << "no prompt may stop in the middle of a programming pulse";
    }
    EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
    // The chip writes for up to 2 ms after the byte: nothing goes to it before then.
    const auto& t = rig.bus.transfers;
    EXPECT_GE(t[7].strobeLowMicros - t[6].strobeLowMicros, 2000u + 100u);
    if (c.stepMode != 1) {
        EXPECT_GE(t[5].strobeLowMicros - t[4].strobeLowMicros, 200u) << "pulse width";
        EXPECT_LT(t[5].strobeLowMicros - t[4].strobeLowMicros, 400u) << "pulse width";
        // PROG low to PROG high in one timed stretch: no trace is written out inside.
        EXPECT_NE(t[4].stretch, 0);
        EXPECT_EQ(t[5].stretch, t[4].stretch);
    }
}

INSTANTIATE_TEST_SUITE_P(
    StepModes, WriteOneByte,
    ::testing::Values(WriteCase{0, {"5A 8E 02", "5A 8E 00", "5A 8E 02", "5A CE 02"}, 0},
                      WriteCase{1, {"5A 8E 06", "5A 8E 04", "5A 8E 06", "5A CE 06"}, 10},
                      WriteCase{2, {"5A 8E 02", "5A 8E 00", "5A 8E 02", "5A CE 02"}, 8}));

// Step mode walks the protocol's own transfers, so it wins over the fast mode: with both the
// transfers and their pace are the stepping ones; without step mode the fast mode has its own.
TEST(ChipOperations, StepModeWinsOverTheFastMode) {
    for (const std::uint16_t stepMode : {0, 1, 2}) {
        SCOPED_TRACE(stepMode);
        Rig plain(static_cast<data::StepModeKind>(stepMode), 0);
        Rig fast(static_cast<data::StepModeKind>(stepMode), 0);
        fast.settings.ProgOptions = data::ProgOptionSet{.FastMode = true};
        for (Rig* rig : {&plain, &fast}) {
            rig->work.WorkBuffer[0] = 0x5A;
            rig->ops.WriteChip();
            rig->ops.EraseChip();
        }
        if (stepMode != 0) {
            EXPECT_EQ(fast.bus.Texts(), plain.bus.Texts());
            EXPECT_EQ(fast.monitor.prompts, plain.monitor.prompts);
            EXPECT_EQ(fast.clock.Nanos(), plain.clock.Nanos());
        } else {
            EXPECT_NE(fast.bus.Texts(), plain.bus.Texts());
            EXPECT_EQ(fast.monitor.prompts, 0);
        }
    }
}

TEST(ChipOperations, FullVoltageSteppingListsThePulseBeforeTheNextStop) {
    Rig rig(data::kStepModeFull, 0);
    rig.work.WorkBuffer[0] = 0x5A;
    std::vector<Lines> outputAtPrompt;
    rig.monitor.onPrompt = [&] {
        const board::LineHistory& out = rig.ops.Step().OutputHistory();
        Lines lines;
        for (std::size_t k = 1; k <= out.Count(); ++k) {
            lines.push_back(out.Line(k));
        }
        outputAtPrompt.push_back(lines);
    };
    rig.ops.WriteChip();
    ASSERT_EQ(outputAtPrompt.size(), 8u);
    // The stop after the address step: the pulse's two states stand just above it.
    EXPECT_EQ(outputAtPrompt[4],
              (Lines{"00000000      10100000      00000110", "01011010      10001110      00000010",
                     "01011010      10001110      00000000", "01011010      10001110      00000010",
                     "01011010      11001110      00000010"}));
    EXPECT_EQ(rig.monitor.titles, (Lines{"Zapis dat", "Vypnuti programatoru"}));
    EXPECT_EQ(rig.ops.Step().WindowTitle(), "Vypnuti programatoru");
}

struct PulseCase {
    const char* name;
    void (board::ChipOperations::*operation)();
    std::uint8_t mode;
    const char* title;
};

class LongPulse : public ::testing::TestWithParam<PulseCase> {};

TEST_P(LongPulse, AtFullVoltageLastsElevenMilliseconds) {
    const PulseCase& c = GetParam();
    Rig rig(data::kStepModeNone, 0x7FF);
    (rig.ops.*c.operation)();
    const std::string M = data::HexStr(c.mode, 2);
    EXPECT_EQ(rig.bus.Texts(),
              Bracketed({"00 " + M + " 02", "00 " + M + " 00", "00 " + M + " 02"}));
    const auto& t = rig.bus.transfers;
    EXPECT_GE(t[5].strobeLowMicros - t[4].strobeLowMicros, 11000u);
    EXPECT_LT(t[5].strobeLowMicros - t[4].strobeLowMicros, 11500u);
    EXPECT_NE(t[4].stretch, 0);
    EXPECT_EQ(t[5].stretch, t[4].stretch);
    EXPECT_EQ(rig.monitor.titles, (Lines{c.title, "Vypnuti programatoru"}));
}

TEST_P(LongPulse, SafeSteppingKeepsRstAtFiveVolts) {
    const PulseCase& c = GetParam();
    Rig rig(data::kStepModeSafe, 0x7FF);
    (rig.ops.*c.operation)();
    const std::string M = data::HexStr(c.mode, 2);
    EXPECT_EQ(rig.bus.Texts(),
              Bracketed({"00 " + M + " 06", "00 " + M + " 04", "00 " + M + " 06"}));
    EXPECT_EQ(rig.monitor.prompts, 9);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LongPulse,
    ::testing::Values(
        PulseCase{"Erase", &board::ChipOperations::EraseChip, 0xA1, "Mazani procesoru"},
        PulseCase{"LockBit1", &board::ChipOperations::WriteLockBit1, 0xAF,
                  "Zakazuji dalsi programovani"},
        PulseCase{"LockBit2", &board::ChipOperations::WriteLockBit2, 0xA3, "Zakazuji dalsi cteni"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ChipOperations, CancelAtTheFirstPromptSendsOnlyThePowerDown) {
    Rig rig(data::kStepModeFull, 15);
    rig.monitor.answers = {PromptAnswer::Cancel};
    rig.ops.WriteChip();
    EXPECT_EQ(rig.bus.Texts(), (Lines{"00 A0 0C", "00 A0 06", "00 A0 0E", "00 20 0C"}));
    EXPECT_EQ(rig.monitor.prompts, 1) << "the power-down is sent without prompts";
    EXPECT_EQ(rig.ops.Fault(), OperationFault::Cancelled);
    EXPECT_EQ(rig.ops.FaultAddress(), 0);

    // The next operation starts armed again.
    rig.bus.transfers.clear();
    rig.ops.EraseChip();
    EXPECT_EQ(rig.bus.transfers.size(), 9u);
    EXPECT_EQ(rig.monitor.prompts, 1 + 7);
}

TEST(ChipOperations, PowerDownIsSentWhateverTheAnswerAndBoardInitPromptsOnlyWhileArmed) {
    struct Case {
        const char* name;
        int answerAt; // the prompt of the signature read (13 in all) that gets the answer
        PromptAnswer answer;
        std::size_t boardInitTransfers;
        int boardInitPrompts;
    };
    const Case cases[] = {
        {"GoOnThroughout", 13, PromptAnswer::GoOn, 2, 2},
        {"CancelAtFirstPowerDownStep", 11, PromptAnswer::Cancel, 2, 0},
        {"CancelAtSecondPowerDownStep", 12, PromptAnswer::Cancel, 2, 0},
        {"CancelAtLastPowerDownStep", 13, PromptAnswer::Cancel, 0, 0},
        {"StopPromptingAtLastStep", 13, PromptAnswer::StopPrompting, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(data::kStepModeSafe, 0x7FF);
        rig.monitor.answers.assign(c.answerAt - 1, PromptAnswer::GoOn);
        rig.monitor.answers.push_back(c.answer);
        rig.ops.ReadSignature();
        EXPECT_EQ(rig.monitor.prompts, c.answerAt);
        EXPECT_EQ(rig.bus.transfers.size(), 13u);
        const Lines all = rig.bus.Texts();
        EXPECT_EQ(Lines(all.end() - 3, all.end()), kPowerDown);
        // A cancel at a prompt of the power-down still cancels the operation for its caller.
        EXPECT_EQ(rig.ops.Fault(), c.answer == PromptAnswer::Cancel ? OperationFault::Cancelled
                                                                    : OperationFault::None);

        // No power-up re-arms the prompts of the board's initialisation.
        rig.bus.transfers.clear();
        rig.monitor.answers.clear();
        rig.ops.BoardInit();
        EXPECT_EQ(rig.bus.transfers.size(), c.boardInitTransfers);
        EXPECT_EQ(rig.monitor.prompts, c.answerAt + c.boardInitPrompts);
        EXPECT_EQ(rig.ops.Fault(), OperationFault::None) << "nobody cancelled the initialisation";
    }
}

struct StepTextCase {
    const char* name;
    std::function<void(board::ChipOperations&)> operation;
    std::uint16_t stepMode;
    Lines texts; // the step text at each shown transfer between power-up and power-down
};

class StepTexts : public ::testing::TestWithParam<StepTextCase> {};

// The first row of the information text names the step of every shown transfer; the texts of
// the address step and of the byte halves appear only while stepping.
TEST_P(StepTexts, NameEveryShownTransfer) {
    const StepTextCase& c = GetParam();
    Rig rig(static_cast<data::StepModeKind>(c.stepMode), 0);
    c.operation(rig.ops);
    Lines texts;
    for (const std::string& info : rig.monitor.infoTexts) {
        texts.push_back(info.substr(0, info.find('\r')));
    }
    Lines expected = {"Zapinam napajeni", "Pripojuji RESET", "Aktualizuji stav procesoru"};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    expected.insert(expected.end(),
                    {"Priprava na vypnuti", "Deinicializace RESETu", "Operace ukoncena, vypnuto"});
    EXPECT_EQ(texts, expected);
}

const std::string kReadAt = "Cteni z adresy: 0000/0000";
const std::string kCheckAt = "Kontroluji adresu: 0000/0000";
const std::string kWriteAt = "Zapisuji na adresu: 0000/0000";
const std::string kSig1 = "Inicializuji ridici sekvenci (1)";
const std::string kSig3 = "Inicializuji ridici sekvenci (3)";
const std::string kHigh = "Cteni horni pulky byte";
const std::string kLow = "Cteni spodni pulky byte";

INSTANTIATE_TEST_SUITE_P(
    Operations, StepTexts,
    ::testing::Values(
        StepTextCase{
            "ReadChip0", &board::ChipOperations::ReadChip, 0, {kReadAt, kReadAt, kReadAt, kReadAt}},
        StepTextCase{"ReadChip1",
                     &board::ChipOperations::ReadChip,
                     1,
                     {kReadAt, kHigh, kLow, "Presun na nasledujici adresu"}},
        StepTextCase{"BlankCheck0",
                     [](board::ChipOperations& ops) { ops.BlankCheck(); },
                     0,
                     {kCheckAt, kCheckAt, kCheckAt, kCheckAt}},
        StepTextCase{"Verify2",
                     [](board::ChipOperations& ops) { ops.VerifyChip(); },
                     2,
                     {kCheckAt, kHigh, kLow, "Nastavuji dalsi adresu"}},
        StepTextCase{
            "ReadSignature0",
            [](board::ChipOperations& ops) { ops.ReadSignature(); },
            0,
            {kSig1, kSig1, kSig1, "Inicializuji ridici sekvenci (2)", kSig3, kSig3, kSig3}},
        StepTextCase{"WriteChip0", &board::ChipOperations::WriteChip, 0, {kWriteAt, kWriteAt}},
        StepTextCase{"WriteChip1",
                     &board::ChipOperations::WriteChip,
                     1,
                     {kWriteAt, kWriteAt, kWriteAt, kWriteAt}},
        StepTextCase{"Erase0", &board::ChipOperations::EraseChip, 0, {"Pripravuji mazani"}},
        StepTextCase{"Erase1",
                     &board::ChipOperations::EraseChip,
                     1,
                     {"Pripravuji mazani", "Mazu cip", "Konec mazani"}},
        StepTextCase{"LockBit1Safe",
                     &board::ChipOperations::WriteLockBit1,
                     1,
                     {"Pripravuji zapis", "Zapisuji do ATM", "Ukoncuji zapis"}},
        StepTextCase{"LockBit2", &board::ChipOperations::WriteLockBit2, 2, {"Pripravuji zapis"}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ChipOperations, StopPromptingLastsToTheEndOfTheOperation) {
    Rig rig(data::kStepModeSafe, 3);
    rig.monitor.answers = {PromptAnswer::StopPrompting};
    rig.ops.ReadChip();
    EXPECT_EQ(rig.monitor.prompts, 1);
    EXPECT_EQ(rig.bus.transfers.size(), 3u + 4 * 4 + 3);
    EXPECT_EQ(rig.ops.Step().OutputHistory().Count(), 5) << "the panes keep filling";
    EXPECT_EQ(rig.ops.Step().InputHistory().Line(5), "11111111");
    EXPECT_EQ(rig.ops.Step().InputHistory().Line(4), "11110000 (H)");
    rig.ops.ReadChip();
    EXPECT_EQ(rig.monitor.prompts, 1 + 3 + 4 * 4 + 3);
}

struct QuietCase {
    const char* name;
    bool lineMode;
    bool inStartup;
    std::uint16_t stepMode;
};

class NoPrompts : public ::testing::TestWithParam<QuietCase> {};

TEST_P(NoPrompts, ReadAndWriteRunThrough) {
    const QuietCase& c = GetParam();
    Rig rig(static_cast<data::StepModeKind>(c.stepMode), 3, c.inStartup);
    if (c.lineMode) {
        rig.ops.Step().EnterLineMode();
    }
    rig.ops.ReadChip();
    EXPECT_EQ(rig.monitor.prompts, 0);
    EXPECT_EQ(rig.bus.transfers.size(), 22u);
    const bool panes = !c.lineMode && c.stepMode != 0;
    EXPECT_EQ(rig.ops.Step().OutputHistory().Count(), panes ? 5 : 0);
    EXPECT_EQ(rig.ops.Step().InputHistory().Count(), panes ? 5 : 0);
    // Every shown transfer adds an output line; every byte read two input lines.
    EXPECT_EQ(rig.monitor.outputChanges, panes ? 22 : 0);
    EXPECT_EQ(rig.monitor.inputChanges, panes ? 8 : 0);
    EXPECT_EQ(rig.monitor.infoTexts.empty(), c.lineMode);
    EXPECT_EQ(rig.monitor.titles.empty(), c.lineMode);

    // Writing adds its shown transfers and, at full voltage, the two states of each pulse.
    rig.ops.WriteChip();
    EXPECT_EQ(rig.monitor.prompts, 0);
    const int pulseLines = c.stepMode == 2 ? 2 * 4 : 0;
    EXPECT_EQ(rig.monitor.outputChanges, panes ? 22 + 3 + 2 * 4 + pulseLines + 3 : 0);
    EXPECT_EQ(rig.ops.Step().OutputHistory().Count(), panes ? 5 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, NoPrompts,
                         ::testing::Values(QuietCase{"NoStepping", false, false, 0},
                                           QuietCase{"LineModeStep", true, false, 2},
                                           QuietCase{"LineModeSafe", true, false, 1},
                                           QuietCase{"StartupStep", false, true, 2}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(ChipOperations, WithoutSteppingTheInformationFollowsTheAddress) {
    Rig rig(data::kStepModeNone, 1);
    rig.ops.ReadChip();
    const auto& info = rig.monitor.infoTexts;
    EXPECT_NE(std::find(info.begin(), info.end(),
                        "Cteni z adresy: 0001/0001\rKrokovani ne, 2 Bytes EEPROM, LPT1"),
              info.end());
    EXPECT_EQ(info.back(), "Operace ukoncena, vypnuto\rKrokovani ne, 2 Bytes EEPROM, LPT1");
}

TEST(ChipOperations, TestConnectionReadsEveryByteBackThroughTheLatch) {
    Rig rig(data::kStepModeNone, 0x7FF);
    rig.bus.status = [](const RecordingBus& bus) {
        return StatusFor(bus.NibbleOf(bus.transfers.back().DataByte), true);
    };
    EXPECT_TRUE(rig.ops.TestConnection());
    EXPECT_EQ(rig.bus.statusReads, 2 * 256);
    EXPECT_EQ(rig.bus.transfers.size(), 3u + 256 * 3 + 1 + 3);
    EXPECT_EQ(board_test::Text(rig.bus.transfers[3 + 3 * 0x42]), "42 80 04");
    EXPECT_EQ(board_test::Text(rig.bus.transfers[3 + 3 * 0x42 + 1]), "42 90 04");
    EXPECT_EQ(board_test::Text(rig.bus.transfers[3 + 3 * 0x42 + 2]), "42 80 04");
    // The latch lets go of P1 with P3.2 still low, before the power-down raises it: the chip
    // in its signature mode would otherwise drive P1 against the latch.
    const Lines all = rig.bus.Texts();
    EXPECT_EQ(Lines(all.end() - 4, all.end()),
              (Lines{"00 A0 04", "00 A0 06", "00 A0 0E", "00 20 0C"}));
}

TEST(ChipOperations, FormatAddressPadsBothNumbersToFourDigits) {
    struct Case {
        std::uint16_t address, last;
        const char* text;
    };
    for (const Case& c : {Case{0, 2047, "0000/2047"}, Case{12, 1023, "0012/1023"},
                          Case{16383, 16383, "16383/16383"}, Case{7, 0x3FFF, "0007/16383"}}) {
        Rig rig(data::kStepModeNone, c.last);
        EXPECT_EQ(rig.ops.FormatAddress(c.address), c.text);
    }
}

struct ReadyCase {
    const char* name;
    std::uint64_t readyAfterMicros; // after the byte's pulse; 0 means never
    bool fault;
};

class ReadyWait : public ::testing::TestWithParam<ReadyCase> {};

TEST_P(ReadyWait, IsBounded) {
    const ReadyCase& c = GetParam();
    Rig rig(data::kStepModeNone, 3);
    std::uint64_t pulseAt = 0;
    rig.bus.status = [&](const RecordingBus& bus) {
        for (const auto& t : bus.transfers) {
            if (t.ControlByte == 0x8E && t.PortLines == 0) {
                pulseAt = t.strobeLowMicros;
            }
        }
        const bool ready =
            c.readyAfterMicros != 0 && rig.clock.MonotonicMicros() >= pulseAt + c.readyAfterMicros;
        return StatusFor(0xF0, ready);
    };
    rig.ops.WriteChip();
    if (!c.fault) {
        EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
        EXPECT_EQ(rig.bus.transfers.size(), 3u + 4 * 4 + 3);
        return;
    }
    EXPECT_EQ(rig.ops.Fault(), OperationFault::ChipNotReady);
    EXPECT_EQ(rig.ops.FaultAddress(), 0);
    // Nothing more is sent to the chip after its first byte, and it is powered down.
    EXPECT_EQ(rig.bus.Texts(), Bracketed({"00 8E 02", "00 8E 00", "00 8E 02", "00 CE 02"}));
    const auto waited = rig.bus.transfers[7].strobeLowMicros - rig.bus.transfers[6].strobeLowMicros;
    EXPECT_GE(waited, 2000u + board::ChipOperations::kReadyTimeoutMicros);
    EXPECT_LT(waited, 2000u + board::ChipOperations::kReadyTimeoutMicros + 1000u);

    // The next operation starts with no fault.
    rig.ops.ReadSignature();
    EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadyWait,
                         ::testing::Values(ReadyCase{"Typical", 1200, false},
                                           ReadyCase{"Slow", 9000, false},
                                           ReadyCase{"Never", 0, true}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// A program held up for longer than the bound right after a read that found the chip busy
// (a busy machine) reads once more before it gives the chip up: in either mode.
TEST(ChipOperations, AHoldUpAfterABusyReadDoesNotGiveUpAReadyChip) {
    for (const data::ProgOptionSet options :
         {data::ProgOptionSet{}, data::ProgOptionSet{.FastMode = true}}) {
        SCOPED_TRACE(options.FastMode ? "fast mode" : "protocol's pace");
        Rig rig(data::kStepModeNone, 3);
        rig.settings.ProgOptions = options;
        bool busyOnce = true;
        rig.bus.status = [&](const RecordingBus&) {
            if (busyOnce) {
                busyOnce = false;
                rig.clock.AdvanceMicros(board::ChipOperations::kReadyTimeoutMicros + 5000);
                return StatusFor(0xF0, false);
            }
            return StatusFor(0xF0, true);
        };
        rig.ops.WriteChip();
        EXPECT_EQ(rig.ops.Fault(), OperationFault::None);
    }
}

TEST(ChipOperations, InterruptionWaitsForThePowerDown) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        Rig rig(data::kStepModeNone, 100);
        board_test::SignalCatcher catcher(signal);
        pc::ExitGuard guard;
        std::size_t transfersWhenEnding = 0;
        const pc::ExitGuard::Registration onExit =
            guard.Add([&] { transfersWhenEnding = rig.bus.transfers.size(); });
        pc::BoardOwner owner(rig.bus, &guard, nullptr);
        rig.ops.SetOwner(&owner);
        rig.bus.status = [&](const RecordingBus& bus) {
            if (bus.transfers.size() == 3 + 4 * 6) { // the sixth byte's ready wait
                raise(signal);
            }
            return StatusFor(0xF0, true);
        };
        rig.ops.WriteChip();
        EXPECT_EQ(board_test::SignalCatcher::caught, 1)
            << "the signal goes on after the power-down";
        EXPECT_EQ(rig.ops.Fault(), OperationFault::Interrupted);
        EXPECT_EQ(rig.ops.FaultAddress(), 6) << "stopped before the seventh byte";
        const Lines all = rig.bus.Texts();
        ASSERT_EQ(all.size(), 3u + 4 * 6 + 3);
        EXPECT_EQ(Lines(all.end() - 3, all.end()), kPowerDown);
        EXPECT_EQ(transfersWhenEnding, all.size()) << "the program ends after the power-down";
    }
}

TEST(ChipOperations, APortThatFailsStopsTheOperationAndTriesThePowerDownOnce) {
    const std::string failure = "LPT1 (0x378), /dev/parport0: chyba vstupu a vystupu";
    {
        SCOPED_TRACE("failing in the middle of a write");
        Rig rig(data::kStepModeNone, 100);
        rig.bus.status = [&](const RecordingBus& bus) {
            if (bus.transfers.size() == 3 + 4 * 6) { // the sixth byte's ready wait
                rig.bus.failure = failure;
            }
            return StatusFor(0xF0, true);
        };
        rig.ops.WriteChip();
        EXPECT_EQ(rig.ops.Fault(), OperationFault::PortFailed);
        EXPECT_EQ(rig.ops.PortFailure(), failure);
        EXPECT_EQ(rig.ops.FaultAddress(), 6) << "stopped before the seventh byte";
        const Lines all = rig.bus.Texts();
        ASSERT_EQ(all.size(), 3u + 4 * 6 + 3);
        EXPECT_EQ(Lines(all.end() - 3, all.end()), kPowerDown);
    }
    {
        SCOPED_TRACE("never reached");
        Rig rig(data::kStepModeNone, 100);
        rig.bus.failure = failure;
        EXPECT_EQ(rig.ops.BlankCheck(), 0);
        EXPECT_EQ(rig.ops.Fault(), OperationFault::PortFailed);
        EXPECT_EQ(rig.bus.Texts(), kPowerDown) << "only the power-down is tried";
        EXPECT_EQ(rig.bus.statusReads, 0);
    }
}

TEST(ChipOperations, InterruptionOutsideAnOperationIsNotHeldBack) {
    Rig rig(data::kStepModeNone, 3);
    board_test::SignalCatcher catcher(SIGTERM);
    pc::ExitGuard guard;
    pc::BoardOwner owner(rig.bus, &guard, nullptr);
    rig.ops.SetOwner(&owner);
    rig.ops.ReadSignature();
    raise(SIGTERM);
    EXPECT_EQ(board_test::SignalCatcher::caught, 1);
    EXPECT_FALSE(pc::ExitGuard::InterruptPending());
}

} // namespace
