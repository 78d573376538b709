#pragma once
// Everything the program does to a chip: each operation a fixed sequence of board transfers
// following the chip's parallel programming algorithm, bracketed by a power-up and a
// power-down so it starts at address 0 and leaves the chip unpowered.
#include "board/BoardLink.h"
#include "board/FastTiming.h"
#include "board/StepControl.h"
#include "data/ProgSettings.h"
#include "data/WorkData.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace board {

// Why the last operation stopped early. The operation still powered the chip down.
enum class OperationFault {
    None,
    ChipNotReady, // a written byte never reported ready; nothing more was sent to the chip
    Interrupted,  // the program was asked to end; nothing more was sent to the chip
    PortFailed,   // the port could not be reached or an access failed (see PortFailure())
    Cancelled,    // the user answered "~Z~rusit" at a step prompt; nothing more was sent
};

// Told the address an address loop has reached (progress for a user to watch), and each byte a
// blank check or verify finds wrong.
class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void AddressReached(std::uint16_t address) = 0;
    virtual void ByteDiffers(std::uint16_t /*address*/, std::uint8_t /*chip*/,
                             std::uint8_t /*expected*/) {}
};

class ChipOperations {
public:
    // A byte write takes at most 2 ms by the datasheet; the ready line is polled for at most
    // this long (after the protocol's own 2 ms wait, or from PROG's rise in the fast mode)
    // before the chip is given up.
    static constexpr std::uint64_t kReadyTimeoutMicros = 10000;

    // settings are the program's, which the user may change between operations: each
    // operation works with a copy taken when it powers the chip up (and the board's
    // initialisation with one taken as it begins), so nothing changes under it.
    ChipOperations(BoardLink& link, const data::ProgSettings& settings, data::WorkData& work);

    // Takes the program's settings as they are now. The settings dialog calls it after storing
    // new ones, so that the port monitor's information row shows them at once.
    void TakeSettings() { settings_ = live_; }

    // The times of the fast mode: the datasheet's with their margins, unless a test shortens
    // one to see the chip catch it.
    void SetFastTiming(const FastTiming& timing) { fastTiming_ = timing; }

    StepControl& Step() { return step_; }
    const StepControl& Step() const { return step_; }
    void SetProgressSink(ProgressSink* sink) { progress_ = sink; }
    // With the program's board owner, each operation is one of its operations: from the
    // power-up to the power-down SIGINT, SIGTERM and SIGHUP wait (the operation under way sends
    // nothing more, powers the chip down, and the signal then ends the program), the program
    // runs at real-time priority except while the step mode waits for the user, and the records
    // are committed at the power-down and before each prompt.
    void SetOwner(pc::BoardOwner* owner) {
        owner_ = owner;
        step_.SetOwner(owner);
    }
    pc::BoardOwner* Owner() const { return owner_; }
    // Holds those signals also while the caller reports on the operations it runs, so that
    // its report of an interruption is out before the signal ends the program. A stop is not
    // held by it: it comes between two operations.
    [[nodiscard]] pc::ExitGuard::Deferral DeferEnding() {
        return owner_ != nullptr ? owner_->DeferEnding() : pc::ExitGuard::Deferral{};
    }

    void BoardInit();
    void ReinitBoard();
    void PowerOn(std::string_view Title);
    void PowerOff();
    std::uint8_t ReadDataByte();
    std::string FormatAddress(std::uint16_t Address) const;

    bool TestConnection();
    std::uint16_t ReadSignature();
    void ReadChip();
    void WriteChip();
    void EraseChip();
    std::uint16_t BlankCheck();
    std::uint16_t VerifyChip();
    void WriteLockBit1();
    void WriteLockBit2();

    std::uint16_t ChipSignature() const { return chipSignature_; }
    std::uint16_t ErrorCount() const { return errorCount_; }
    // The fault of the last operation (or board initialisation), cleared as each begins.
    OperationFault Fault() const { return fault_; }
    // The address the last operation stopped at when Fault() is not None.
    std::uint16_t FaultAddress() const { return faultAddress_; }
    // With PortFailed: the port and the cause, for the user.
    const std::string& PortFailure() const { return portFailure_; }

private:
    // A new operation: no fault yet.
    void ClearFault();
    // Stops the operation: nothing more is sent until the power-down.
    void GiveUp(OperationFault fault);
    // Gives up when the program is being interrupted or the port has failed, and notes a
    // cancel the user gave at a step prompt.
    void NoteAbort();
    // The operation was given up (interrupted, a failed port, a chip that stayed busy): nothing
    // more is sent, and the input lines, which then show nothing the operation asked for, are
    // not read either. After a user's cancel they still are, as the protocol has it.
    bool GivenUp() const;
    // A shown transfer of this operation, unless the program is being interrupted.
    void Show(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    // A transfer neither displayed nor stepped at (the timed pulses).
    void Send(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    // The two transfers of a 12 V pulse in the monitor's list, once the pulse is over (nothing
    // but the wait may stand between them).
    void ListPulse(std::uint8_t DataByte, std::uint8_t mode);
    // The text of a step shown only in step mode: looked up only when it is shown.
    void SteppingText(const char* czech);
    // Notes the address an address loop is at; true once the operation must send no more.
    bool Stopped(std::uint16_t address);
    void Progress(std::uint16_t address);
    // PROG has just risen after a byte's or lock bit's pulse: its write cycle is under way.
    void WriteCycleBegins();
    // Waits for the end of the write cycle under way (see pc::wiring::ReadWriteCycle), polling
    // RDY/BSY within kReadyTimeoutMicros; false when the chip is given up. Nothing but a chip that
    // stays busy cuts the wait: an ending, a cancel or a failed port is noted afterwards, so
    // the chip is never powered down in the middle of a write.
    bool WaitWriteCycle(std::uint64_t pollMicros);
    // In the fast mode, unless the operation sends no more: a wait of the datasheet.
    void FastWait(double Seconds);
    // The fast mode: the mode pins at 5 V, then 12 V; 12 V off, then time for it to go.
    void FastVppOn(std::uint8_t DataByte, std::uint8_t mode);
    void FastVppOff(std::uint8_t DataByte, std::uint8_t mode);
    static bool IsLockBitMode(std::uint8_t mode);
    // The fast mode's pulse: the control pins alone, timed by the calibrated delay (or the
    // millisecond wait of the erase).
    void FastPulse(std::uint8_t DataByte, std::uint8_t mode);
    void WriteChipFast();
    // The 12 V pulse of the erase and lock-bit modes, or its walk at 5 V in the safe mode.
    void LongPulse(std::uint8_t mode, std::string_view prepare, std::string_view pulse,
                   std::string_view finish);
    std::uint16_t CompareChip(std::string_view title, bool blank);

    BoardLink& link_;
    const data::ProgSettings& live_; // the program's
    data::ProgSettings settings_;    // in force for the operation under way (or the last one)
    data::WorkData& work_;
    StepControl step_; // works with settings_
    ProgressSink* progress_ = nullptr;
    pc::BoardOwner* owner_ = nullptr;
    pc::BoardOwner::Operation operation_; // open from the power-up to the end of the power-down
    std::uint16_t chipSignature_ = 0;
    std::uint16_t errorCount_ = 0;
    OperationFault fault_ = OperationFault::None;
    std::uint16_t faultAddress_ = 0;
    std::string portFailure_;
    std::uint16_t address_ = 0; // where the address loop under way is
    FastTiming fastTiming_;
    bool fastMode_ = false; // the operation under way runs in the fast mode
    // When PROG rose on the write cycle under way (monotonic microseconds), if one may be.
    std::optional<std::uint64_t> writeCycleFrom_;
};

} // namespace board
