#pragma once
// Notes SIGINT, SIGQUIT, SIGTERM and SIGHUP instead of dying at once: the program checks at every
// transfer and key wait, powers the chip down by its own power-down transfers and puts the
// terminal back before it ends. A second signal while the first is still being handled is
// noted too while the chip is powered (an exit-guard Deferral is held: closing a terminal
// sends SIGHUP twice, and the power-down takes a millisecond); otherwise it ends the program at
// once. The screen's terminal session gives the terminal back before a signal reaches the
// watch, and takes it again when the watch only noted it; it also gives it back on a crash.
// Either way the signal then goes on to the handler that was there before (the program's exit
// guard, which leaves a real port idle).
#include <csignal>

namespace menuprog {

class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The signal that arrived, 0 while none has.
    static int Pending();
    // Ends the process by the signal itself, as a shell expects of an interrupted program.
    [[noreturn]] static void RaiseAgain(int signalNumber);
};

} // namespace menuprog
