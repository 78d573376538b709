#pragma once
// The sequences of chip operations that the windowed chip commands and the line mode share: the
// signature check the settings ask for, the erase repeated by the erase policy, the lock bits.
// Each only runs operations and decides; what the user is told is the caller's.
#include "board/ChipOperations.h"
#include "data/ProgSettings.h"

#include <cstdint>
#include <functional>

namespace app {

// A signature of all zeros or all ones: no chip answered from the socket.
inline bool NoChipAnswered(std::uint16_t signature) {
    return signature == 0x0000 || signature == 0xFFFF;
}

// The last operation was stopped early: the program is being ended, the port failed or the user
// cancelled at a step prompt. Nothing after it may run.
inline bool CutShort(const board::ChipOperations& ops) {
    return ops.Fault() == board::OperationFault::Interrupted ||
           ops.Fault() == board::OperationFault::PortFailed ||
           ops.Fault() == board::OperationFault::Cancelled;
}

// Whether a signature read passes the check of SignatureCheck (below).
bool SignatureMatches(std::uint16_t signature, const data::ProgSettings& settings);

// The check of SignatureCheck: 0 none, 1 a chip must answer (neither 0000 nor FFFF), 2 the
// signature must equal ExpectedSignature. Reads the signature for 1 and 2. True when it passed;
// false also when the read was cut short.
bool SignatureCheckPasses(board::ChipOperations& ops, const data::ProgSettings& settings);

struct EraseOutcome {
    std::uint16_t Errors = 0; // bytes the last blank check found not erased
    unsigned Attempts = 0;    // erases made
};

// Erase and blank check, again while the EraseRepeat policy says so: 0 once; 1 while `again`
// (given the count of the blank check) says yes; 2 up to EraseRepeatMax attempts (at least one).
// Stops at an operation that was cut short (see CutShort).
EraseOutcome EraseUntilBlank(board::ChipOperations& ops, const data::ProgSettings& settings,
                             const std::function<bool(std::uint16_t errors)>& again);

// Lock bit 1 when `writing`, then lock bit 2 when `reading`; false when one was cut short.
bool WriteLockBits(board::ChipOperations& ops, bool writing, bool reading);

} // namespace app
