#pragma once
// Notes SIGINT, SIGQUIT, SIGTERM and SIGHUP instead of dying at once: the program checks at every
// transfer and key wait, powers the chip down by its own power-down transfers and puts the
// terminal back before it ends. A second signal while the first is still being handled is
// noted too while the chip is powered (an exit-guard Deferral is held: closing a terminal
// sends SIGHUP twice, and the power-down takes a millisecond); otherwise it ends the program at
// once, the terminal restored. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) puts the
// terminal back before the program dies of it. Either way the signal then goes on to the
// handler that was there before (the program's exit guard, which leaves a real port idle).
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
