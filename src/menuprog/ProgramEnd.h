#pragma once
// Why the operations of cipmenu must end before their last step: the user's Esc at a debug stop
// (the program ends, the board lines stay as they are), a signal (the chip is powered down
// first, then the program ends by it), the port gave out under an operation (the port layer has
// told the user and tried the power-down once; the program goes back to its menu), or an input
// or output failure (the program ends with its run-time error report). Once one is set, every
// step returns at once, up to the main program.

#include <string>

namespace menuprog {

enum class StopReason { None, EndRequested, Signal, PortGaveOut, IoFailure };

struct OperationStop {
    StopReason reason = StopReason::None;
    // The exit code (EndRequested), the signal's number, the DOS-style I/O error code.
    int code = 0;
    // The port's failure, or what failed to read or write.
    std::string detail;
};

} // namespace menuprog
