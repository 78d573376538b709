#pragma once
// The console line mode: programs one chip from the file already in the working memory,
// with two key waits (none with /NOASK), and tells success or failure by the exit code.
#include "board/ChipOperations.h"
#include "data/ProgSettings.h"
#include "pc/console/Console.h"

#include <functional>

namespace app {

struct LineModeOptions {
    bool NoAsk = false;      // never wait for a key
    bool EraseFirst = false; // erase the chip once before the blank check
    // Called before each key wait: the program writes out what it keeps (the port trace), so
    // that nothing of the run waits in a buffer while the user does.
    std::function<void()> BeforeWait;
};

inline constexpr int kLineModeSuccess = 0;
inline constexpr int kLineModeFailure = 255;

// Runs the whole line mode and returns the exit code the program ends with: 0 or 255.
// An interruption (Fault() Interrupted) ends it at once, after the chip has been powered down:
// it is told on the diagnostic channel, and the signal then ends the program. An operation
// whose port could not be reached (Fault() PortFailed) fails the run with a line naming why.
int RunLineMode(board::ChipOperations& ops, const data::ProgSettings& settings,
                pc::Console& console, const LineModeOptions& options);

} // namespace app
