#pragma once
// The console line mode: programs one chip from the file already in the working memory,
// with two key waits (none with /NOASK), and tells success or failure by the exit code.
#include "app/console/LineRequest.h"
#include "board/ChipOperations.h"
#include "data/ProgSettings.h"
#include "data/WorkData.h"
#include "pc/console/Console.h"

#include <string>

namespace app {

struct LineModeOptions {
    bool NoAsk = false;      // never wait for a key
    bool EraseFirst = false; // erase the chip once before the blank check
    LineOperation Operation = LineOperation::Program;
    bool Lock1 = false;   // after a good programming, or alone: lock bit 1
    bool Lock2 = false;   // the same for lock bit 2
    std::string FileName; // the file /READ writes, or the file /VERIFY compares with
};

inline constexpr int kLineModeSuccess = 0;
inline constexpr int kLineModeFailure = 255;
// The chip was checked and found different: a verify found differing bytes, or a blank check
// bytes that are not erased.
inline constexpr int kLineModeChipDiffers = 1;

// At most this many differing bytes are listed by a verify.
inline constexpr std::size_t kListedDifferences = 8;

// Runs the whole line mode and returns the exit code the program ends with: 0, 1 or 255.
// An interruption (Fault() Interrupted) ends it at once, after the chip has been powered down:
// it is told on the diagnostic channel, and the signal then ends the program. An operation
// whose port could not be reached (Fault() PortFailed) fails the run with a line naming why.
// The working memory holds the file to program or verify, and receives the chip /READ reads.
int RunLineMode(board::ChipOperations& ops, const data::ProgSettings& settings,
                data::WorkData& work, pc::Console& console, const LineModeOptions& options);

} // namespace app
