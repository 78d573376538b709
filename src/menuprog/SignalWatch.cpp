#include "menuprog/SignalWatch.h"

#include "pc/exit/ExitGuard.h"

#include <cstdlib>
#include <iterator>
#include <pthread.h>
#include <unistd.h>

namespace menuprog {
namespace {

// SIGQUIT too: Ctrl+\ at the keyboard must not leave the chip powered and the terminal raw.
constexpr int kWatched[4] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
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
        // The terminal is given back before a signal reaches this handler.
        HandOn(signalNumber);
        ::_exit(128 + signalNumber);
    }
    if (pending == 0) {
        pending = signalNumber;
    }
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
}

SignalWatch::~SignalWatch() {
    for (const int signalNumber : kWatched) {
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
