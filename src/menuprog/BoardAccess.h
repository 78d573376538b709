#pragma once
// cipmenu's own driver of the programmer board: the line flags, one transfer of all of them
// with its display in the upper window of the screen, the status read, the waits, and the
// debug mode that stops at every displayed line change.
#include "menuprog/BoardLines.h"
#include "menuprog/LoopTimer.h"
#include "menuprog/ProgramEnd.h"
#include "pc/clock/Clock.h"
#include "pc/crt/Crt.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"
#include "pc/ports/ParallelPort.h"
#include "pc/ports/PortBus.h"
#include "pc/realtime/RealtimeScheduling.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace menuprog {

class BoardAccess {
public:
    // pendingSignal reports a signal that arrived since the program started (0: none); a
    // transfer or a status read that finds one stops the operations (Stop()), so that the
    // program ends in order.
    BoardAccess(pc::PortBus& ports, pc::Clock& clock, pc::Crt& screen,
                std::function<int()> pendingSignal = {});

    // With the program's board owner, the lines powering the chip (from the transfer that
    // powers it to the one that leaves it unpowered) are one of its operations: a signal that
    // arrives meanwhile waits for the power-down, even when a second one follows; the timed
    // pulses run at real-time priority; and the records are committed at the power-down and
    // before every key wait.
    void SetOwner(pc::BoardOwner* owner) { owner_ = owner; }

    // Why the operations under way must end; the first cause stays. From then on every
    // transfer, status read, wait and debug stop does nothing, every key wait is left at once,
    // and the operations return to the main program (Halted()), until the signal's power-down
    // or until the stop is cleared.
    const OperationStop& Stop() const { return stop_; }
    bool Halted() const { return stop_.reason != StopReason::None && !signalHandled_; }
    void Halt(OperationStop stop);
    // The stop dealt with: the operations go on (the menu after the port gave out, a new run).
    void ClearStop() { stop_ = {}; }
    // After the port gave out: the operation is over, the port layer has tried the power-down.
    void ForgetOperation();
    // Before every key wait of the program: the records committed; true when the wait is to be
    // left (a signal has arrived, or the operations are halted).
    bool BeforeKeyWait();

    BoardLines& Lines() { return lines_; }
    LoopTimer& Timer() { return timer_; }
    pc::Clock& Clock() { return clock_; }

    std::uint16_t PortBase() const { return portBase_; }
    void SetPortBase(std::uint16_t base) { portBase_ = base; }
    std::uint16_t DataPort() const {
        return pc::RegisterAddress(portBase_, pc::PortRegister::Data);
    }
    std::uint16_t StatusPort() const {
        return pc::RegisterAddress(portBase_, pc::PortRegister::Status);
    }
    std::uint16_t ControlPort() const {
        return pc::RegisterAddress(portBase_, pc::PortRegister::Control);
    }

    bool DebugMode() const { return debugMode_; }
    void SetDebugMode(bool on) { debugMode_ = on; }

    // One transfer: ControlByte on the rising edge of pin 1, then DataByte on its falling edge.
    void SendBoardLines(bool show);
    void ReadStatusLines();
    void SetDataBits(std::uint8_t byte) { lines_.SetDataBits(byte); }
    // RST, supply and XTAL1 off, sent without display.
    void ResetLines();
    // XTAL1 low, RST off, supply off: the end of every operation that powered the chip.
    void PowerDown(bool show = true);
    // The power-down when a signal has ended the program: no display, no further check, and
    // the latch off P1 whatever the operation had it do.
    void PowerDownAfterSignal();
    // Writes a value to the control register alone (the programming pulses change nothing
    // else).
    void WriteControlRegister(std::uint8_t value);
    // Waits for the end of the write cycle of a byte or lock bit whose pulse has ended (RDY/BSY
    // ready after busy, or the longest write time), bounded; nothing else is read or sent.
    void WaitWriteCycle();
    void BiosWait(std::uint16_t micros) {
        if (Halted()) {
            return;
        }
        const pc::TimedStretch stretch(ports_);
        clock_.WaitMicros(micros);
    }
    // From a timed pulse's first write to its last: at real-time priority where the system
    // allows it (the original disabled interrupts here), and with no slow work of the port
    // layer (the trace's writes to its file) inside.
    class TimedPulseSection {
    public:
        explicit TimedPulseSection(BoardAccess& board);

    private:
        pc::RealtimeScheduling::Section realtime_;
        pc::TimedStretch stretch_;
    };

    void DebugPause();
    void DebugLabel(std::string_view text);
    // Halts the operations if a signal has arrived; true when they are halted.
    bool CheckSignal();

private:
    struct Position {
        int x = 1;
        int y = 1;
    };
    void WaitDebugKey();
    // Holds signals while the lines power the chip; with the chip powered, a port that has
    // failed halts the operation (PortGaveOut).
    void NotePower();
    // The displayed transfer's flags after each byte (the first ends at the <RH> stop), and
    // the lower window given back at its end.
    void ShowLatchedFlags();
    void ShowDataFlags();
    void BackToLowerWindow();
    // Every write of the control register: a pulse's end at 12 V begins a write cycle.
    void ControlWritten(std::uint8_t value);

    pc::PortBus& ports_;
    pc::Clock& clock_;
    pc::Crt& screen_;
    std::function<int()> pendingSignal_;
    LoopTimer timer_;
    BoardLines lines_;
    std::uint16_t portBase_ = pc::kParallelPortBases[0];
    bool debugMode_ = false;
    OperationStop stop_;
    bool signalHandled_ = false; // the power-down after a signal runs or has run
    pc::BoardOwner* owner_ = nullptr;
    pc::BoardOwner::Operation operation_; // open while the lines power the chip
    bool held_ = false;
    std::uint8_t control_ = 0;                    // the control register as last written
    std::optional<std::uint64_t> writeCycleFrom_; // PROG's rise after a pulse (microseconds)
    Position upper_;
    Position lower_;
};

} // namespace menuprog
