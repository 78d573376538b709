#pragma once
// The two ways an operation can end the whole program from deep inside: the user's Esc at a
// debug stop (the board lines stay as they are), and a signal (the chip is powered down first).
// Both unwind to the main program, so the screen and the terminal are put back in order.

#include <string>

namespace menuprog {

struct EndRequested {
    int exitCode = 0;
};

struct SignalReceived {
    int signalNumber = 0;
};

// Not the program, only the operation under way: its port failed (the port layer has told the
// user and tried the power-down once); the program goes back to its menu.
struct PortGaveOut {
    std::string reason;
};

} // namespace menuprog
