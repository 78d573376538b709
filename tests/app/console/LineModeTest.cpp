// The line mode's texts, key waits, order and exit codes, on a recording port bus whose chip
// reads back a fixed byte, and the virtual clock.
#include "app/console/LineMode.h"

#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "pc/clock/VirtualClock.h"
#include "pc/console/MemoryConsole.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"
#include "support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using board_test::RecordingBus;
using board_test::StatusFor;

const std::string kSwitchOn = "\nZapnete programator a stisknete libovolnou klavesu...";
const std::string kInsert = "\nTed vlozte procesor a opet stisknete libovolnou klavesu...";
const std::string kClosing =
    "Vyjmete procesor z programatoru a stisknete libovolnou klavesu. Koncim...\n";

struct LineModeRig {
    explicit LineModeRig(std::uint8_t chipByte, std::size_t keys = 0, bool terminal = false)
        : console(keys, terminal) {
        settings.ProgOptions = (data::ProgOptionSet{.BlankCheck = true, .Verify = true});
        settings.LastAddress = 0x3F;
        settings.PortIndex = 0;
        work.WorkBuffer.fill(0xFF);
        work.DataLoaded = true;
        bus.status = [this, chipByte](const RecordingBus& b) {
            return StatusFor(b.NibbleOf(chipByte), chipReady);
        };
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        ops.Step().EndStartup();
        ops.Step().SetMonitor(&monitor);
        calibrationText = console.Output();
    }

    int Go() {
        exitCode = app::RunLineMode(ops, settings, work, console, options);
        return exitCode;
    }
    std::string Output() { return console.Output().substr(calibrationText.size()); }
    int Count(std::uint8_t controlByte, std::uint8_t portLines) const {
        int n = 0;
        for (const auto& t : bus.transfers) {
            n += t.ControlByte == controlByte && t.PortLines == portLines ? 1 : 0;
        }
        return n;
    }

    pc::VirtualClock clock;
    RecordingBus bus{clock};
    pc::MemoryConsole console;
    board::BoardLink link{bus, clock, console};
    data::ProgSettings settings;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
    board_test::ScriptedMonitor monitor; // must stay untouched: the line mode has no window
    app::LineModeOptions options = [] {
        app::LineModeOptions noQuestions;
        noQuestions.NoAsk = true;
        return noQuestions;
    }();
    bool chipReady = true;
    std::string calibrationText;
    int exitCode = -1;
};

TEST(LineMode, BlankChipIsProgrammedAndVerified) {
    LineModeRig run(0xFF);
    EXPECT_EQ(run.Go(), 0);
    EXPECT_EQ(run.Output(), kSwitchOn + kInsert +
                                "\nProvadim kontrolu vymazani...\n"
                                "\nProvadim zapis...\n"
                                "Dokonceno...     \n"
                                "Provadim kontrolu naprogramovani...\n"
                                "Programovani probehlo uspesne.\n" +
                                kClosing);
    EXPECT_EQ(run.console.KeyWaits(), 0u) << "/NOASK never waits";
    EXPECT_EQ(run.Count(0x8E, 0), 64) << "every byte is programmed, 0xFF included";
    EXPECT_EQ(board_test::Text(run.bus.transfers.back()), "00 20 0C") << "board left idle";
}

TEST(LineMode, WaitsForAKeyAtEachPromptUnlessNoAsk) {
    LineModeRig run(0xFF, 3);
    run.options.NoAsk = false;
    EXPECT_EQ(run.Go(), 0);
    const std::string out = run.Output();
    const std::size_t base = run.calibrationText.size();
    ASSERT_EQ(run.console.KeyWaits(), 3u);
    EXPECT_EQ(run.console.KeyWaitPositions()[0] - base, kSwitchOn.size());
    EXPECT_EQ(run.console.KeyWaitPositions()[1] - base, kSwitchOn.size() + kInsert.size());
    EXPECT_EQ(run.console.KeyWaitPositions()[2] - base, out.size());
}

TEST(LineMode, WhatTheProgramKeepsIsWrittenOutBeforeEveryKeyWait) {
    LineModeRig run(0xFF, 3);
    run.options.NoAsk = false;
    pc::BoardOwner owner(run.bus, nullptr, nullptr);
    run.ops.SetOwner(&owner);
    std::vector<std::size_t> transfersAtEachCommit, keyWaitsAtEachCommit;
    run.bus.onCommit = [&] {
        transfersAtEachCommit.push_back(run.bus.transfers.size());
        keyWaitsAtEachCommit.push_back(run.console.KeyWaits());
    };
    EXPECT_EQ(run.Go(), 0);
    // Before each of the three key waits (the last one after every transfer of the run, the
    // power-down too), and at the power-down of each operation between the second and the
    // third (blank check, write, verify).
    ASSERT_FALSE(keyWaitsAtEachCommit.empty());
    EXPECT_EQ(keyWaitsAtEachCommit.front(), 0u);
    EXPECT_EQ(std::count(keyWaitsAtEachCommit.begin(), keyWaitsAtEachCommit.end(), 1u), 1);
    EXPECT_GE(std::count(keyWaitsAtEachCommit.begin(), keyWaitsAtEachCommit.end(), 2u), 4);
    EXPECT_EQ(transfersAtEachCommit.back(), run.bus.transfers.size());
}

TEST(LineMode, ChipWithDataIsNotWritten) {
    LineModeRig run(0x00, 3);
    run.options.NoAsk = false;
    EXPECT_EQ(run.Go(), 255);
    EXPECT_EQ(run.Output(), kSwitchOn + kInsert +
                                "\nProvadim kontrolu vymazani...\n"
                                "Procesor neni vymazan (64 chyb). Programovani se neprovede!\a\n" +
                                kClosing);
    EXPECT_EQ(run.console.KeyWaits(), 3u);
    EXPECT_EQ(run.Count(0x8E, 0) + run.Count(0x8E, 2) + run.Count(0x8E, 4), 0);
}

TEST(LineMode, VerifyCountsTheBytesThatDiffer) {
    LineModeRig run(0xFF);
    run.work.WorkBuffer[3] = 0x12;
    run.work.WorkBuffer[0x3F] = 0x00;
    run.work.WorkBuffer[0x40] = 0x00; // beyond the chip: not compared
    EXPECT_EQ(run.Go(), 255);
    const std::string out = run.Output();
    EXPECT_NE(out.find("Dokonceno...     \n"
                       "Provadim kontrolu naprogramovani...\n"
                       "   Programovani bylo neuspesne (2 chyb). Vymazte procesor a naprogramujte\n"
                       "ho znovu.\a\n" +
                       kClosing),
              std::string::npos)
        << out;
}

TEST(LineMode, OptionsDecideTheSteps) {
    struct Case {
        const char* name;
        data::ProgOptionSet progOptions;
        bool erase;
        data::StepModeKind stepMode;
        std::string steps; // between the prompts and the closing line
        int erasePulses;
    };
    const std::vector<Case> cases = {
        {"ChecksOffWithErase",
         {},
         true,
         data::kStepModeNone,
         "\nProvadim vymaz procesoru...\n\nProvadim zapis...\nDokonceno...     \n",
         1},
        {"EraseThenBlankCheck",
         (data::ProgOptionSet{
             .BlankCheck = true, .ProtectRead = true, .ProtectWrite = true, .MultiProgram = true}),
         true, data::kStepModeNone,
         "\nProvadim vymaz procesoru...\n\nProvadim kontrolu vymazani...\n"
         "\nProvadim zapis...\nDokonceno...     \n",
         1},
        {"StepModeWritesNormally",
         {},
         false,
         data::kStepModeFull,
         "\nProvadim zapis...\nDokonceno...     \n",
         0},
        {"SafeModeNoPrompts",
         {},
         false,
         data::kStepModeSafe,
         "\nProvadim zapis...\nDokonceno...     \n",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LineModeRig run(0xFF);
        run.settings.ProgOptions = c.progOptions;
        run.settings.StepMode = c.stepMode;
        run.options.EraseFirst = c.erase;
        EXPECT_EQ(run.Go(), 0);
        EXPECT_EQ(run.Output(), kSwitchOn + kInsert + c.steps + kClosing);
        EXPECT_EQ(run.Count(0xA1, 0), c.erasePulses);
        EXPECT_EQ(run.Count(0x8E, 0), c.stepMode == data::kStepModeSafe ? 0 : 64);
        EXPECT_EQ(run.monitor.prompts + run.monitor.infoTexts.size() + run.monitor.titles.size(),
                  0u)
            << "no window, no prompt";
        EXPECT_EQ(run.Count(0xAF, 0) + run.Count(0xA3, 0), 0) << "no lock bits in line mode";
    }
}

TEST(LineMode, SafeSteppingProgramsNothingAndVerifyFails) {
    LineModeRig run(0xFF);
    run.settings.StepMode = data::kStepModeSafe;
    run.options.EraseFirst = true;
    run.work.WorkBuffer[0] = 0x00;
    EXPECT_EQ(run.Go(), 255);
    for (const auto& t : run.bus.transfers) {
        EXPECT_NE(t.PortLines & 0x04, 0) << "no 12 V: " << board_test::Text(t);
    }
    EXPECT_NE(run.Output().find("(1 chyb)"), std::string::npos);
}

TEST(LineMode, ChipThatNeverGetsReadyFails) {
    LineModeRig run(0xFF);
    run.chipReady = false;
    EXPECT_EQ(run.Go(), 255);
    EXPECT_EQ(run.Output(), kSwitchOn + kInsert +
                                "\nProvadim kontrolu vymazani...\n"
                                "\nProvadim zapis...\n"
                                "Procesor po zapisu na adresu 0000/0063 nehlasi pripravenost. "
                                "Programovani se nezdarilo!\a\n" +
                                kClosing);
    EXPECT_EQ(run.Count(0x8E, 0), 1) << "nothing more is sent after the first byte";
    EXPECT_EQ(board_test::Text(run.bus.transfers.back()), "00 20 0C");
}

TEST(LineMode, AnInterruptionThatReturnsStopsTheRun) {
    // With a handler that lets the program go on, the line mode still must not carry on
    // programming: it ends with a failure, the chip powered down.
    LineModeRig run(0xFF);
    board_test::SignalCatcher catcher(SIGINT);
    pc::ExitGuard guard;
    pc::BoardOwner owner(run.bus, &guard, nullptr);
    run.ops.SetOwner(&owner);
    run.bus.status = [&](const RecordingBus& b) {
        if (run.Count(0x8E, 0) == 10 && board_test::SignalCatcher::caught == 0 &&
            !pc::ExitGuard::InterruptPending()) {
            raise(SIGINT);
        }
        return StatusFor(b.NibbleOf(0xFF), true);
    };
    EXPECT_EQ(run.Go(), 255);
    EXPECT_EQ(board_test::SignalCatcher::caught, 1);
    EXPECT_EQ(run.Output(), kSwitchOn + kInsert +
                                "\nProvadim kontrolu vymazani...\n"
                                "\nProvadim zapis...\n");
    EXPECT_EQ(run.Count(0x8E, 0), 10);
    EXPECT_EQ(board_test::Text(run.bus.transfers.back()), "00 20 0C");
    EXPECT_EQ(run.console.Diagnostics().size(), 1u);
}

// What a terminal shows of the output: a lone "\r" goes back to the start of the line and the
// text after it overwrites what stood there; blanks at line ends are invisible.
std::string Rendered(const std::string& output) {
    std::vector<std::string> lines(1);
    std::size_t column = 0;
    for (char ch : output) {
        if (ch == '\n') {
            lines.emplace_back();
            column = 0;
        } else if (ch == '\r') {
            column = 0;
        } else {
            std::string& line = lines.back();
            if (column >= line.size()) {
                line.resize(column + 1, ' ');
            }
            line[column++] = ch;
        }
    }
    std::string text;
    for (std::string& line : lines) {
        line.erase(line.find_last_not_of(' ') + 1);
        text += line + "\n";
    }
    return text;
}

TEST(LineMode, OnATerminalTheAddressFollowsTheMessageAndIsWipedAfter) {
    LineModeRig toFile(0xFF);
    toFile.Go();
    LineModeRig toTerminal(0xFF, 0, true);
    toTerminal.Go();
    const std::string live = toTerminal.Output();
    EXPECT_NE(live.find("\rProvadim kontrolu vymazani... 0048/0063"), std::string::npos);
    EXPECT_NE(live.find("\rProvadim zapis... 0016/0063"), std::string::npos);
    EXPECT_NE(live.find("\rProvadim kontrolu naprogramovani... 0032/0063"), std::string::npos);
    EXPECT_EQ(Rendered(live), Rendered(toFile.Output()));
    EXPECT_EQ(toFile.Output().find('\r'), std::string::npos) << "no progress into a file";
}

// Each operation that walks the chip's addresses shows them on a terminal as programming does,
// and nothing more than its lines into a file; none waits for a key with NoAsk.
TEST(LineMode, EveryAddressLoopOperationShowsItsProgressOnATerminalOnly) {
    struct Case {
        app::LineOperation operation;
        std::string message;
    };
    const Case cases[] = {
        {app::LineOperation::Read, "Provadim cteni procesoru..."},
        {app::LineOperation::Verify, "Provadim kontrolu shodnosti obsahu..."},
        {app::LineOperation::Blank, "Provadim kontrolu vymazani..."},
        {app::LineOperation::EraseOnly, "Provadim vymaz procesoru a kontrolu vymazani..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        test_support::TempDir dir;
        LineModeRig toFile(0xFF);
        toFile.options.Operation = c.operation;
        toFile.options.FileName = dir.File("a.bin");
        toFile.Go();
        LineModeRig toTerminal(0xFF, 0, true);
        toTerminal.options.Operation = c.operation;
        toTerminal.options.FileName = dir.File("a.bin");
        toTerminal.Go();
        EXPECT_EQ(toFile.exitCode, 0);
        EXPECT_EQ(toTerminal.exitCode, 0);
        const std::string live = toTerminal.Output();
        EXPECT_NE(live.find("\r" + c.message + " 0048/0063"), std::string::npos) << live;
        EXPECT_EQ(Rendered(live), Rendered(toFile.Output()));
        EXPECT_NE(toFile.Output().find("\n" + c.message + "\n"), std::string::npos);
        EXPECT_EQ(toFile.Output().find('\r'), std::string::npos) << "no progress into a file";
    }
}

} // namespace
