#include "menuprog/SignalWatch.h"

#include "pc/crt/TerminalCrt.h"
#include "pc/exit/ExitGuard.h"

#include <cstdlib>
#include <iterator>
#include <pthread.h>
#include <unistd.h>

namespace menuprog {
namespace {

// SIGQUIT too: Ctrl+\ at the keyboard must not leave the chip powered and the terminal raw.
constexpr int kWatched[4] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int kFatal[5] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
volatile std::sig_atomic_t pending = 0;
// What handled each signal before; a handler reaches only static state.
struct sigaction previous[NSIG];

// Raises the signal again under the handler that was there before, and lets it through.
void HandOn(int signalNumber) {
    ::sigaction(signalNumber, &previous[signalNumber], nullptr);
    ::raise(signalNumber);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

extern "C" void NoteSignal(int signalNumber) {
    if (pending != 0 && !pc::ExitGuard::Deferring()) {
        pc::TerminalCrt::RestoreAfterSignal();
        HandOn(signalNumber);
        ::_exit(128 + signalNumber);
    }
    if (pending == 0) {
        pending = signalNumber;
    }
}

extern "C" void RestoreAndDie(int signalNumber) {
    pc::TerminalCrt::RestoreAfterSignal();
    HandOn(signalNumber);
}

} // namespace

SignalWatch::SignalWatch() {
    pending = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a key wait returns so the program can notice
    for (const int signalNumber : kWatched) {
        // A signal ignored when the program started (a script's background job) stays so.
        ::sigaction(signalNumber, nullptr, &previous[signalNumber]);
        if (previous[signalNumber].sa_handler != SIG_IGN ||
            (previous[signalNumber].sa_flags & SA_SIGINFO) != 0) {
            ::sigaction(signalNumber, &action, nullptr);
        }
    }
    struct sigaction fatal {};
    fatal.sa_handler = RestoreAndDie;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_RESETHAND;
    for (const int signalNumber : kFatal) {
        ::sigaction(signalNumber, &fatal, &previous[signalNumber]);
    }
}

SignalWatch::~SignalWatch() {
    for (const int signalNumber : kWatched) {
        ::sigaction(signalNumber, &previous[signalNumber], nullptr);
    }
    for (const int signalNumber : kFatal) {
        ::sigaction(signalNumber, &previous[signalNumber], nullptr);
    }
}

int SignalWatch::Pending() {
    return pending;
}

void SignalWatch::RaiseAgain(int signalNumber) {
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
    std::_Exit(128 + signalNumber);
}

} // namespace menuprog
