#include "menuprog/SignalWatch.h"

#include "pc/crt/TerminalCrt.h"

#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <unistd.h>

namespace menuprog {
namespace {

// SIGQUIT too: Ctrl+\ at the keyboard must not leave the chip powered and the terminal raw.
constexpr int kWatched[4] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
constexpr int kFatal[5] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
volatile std::sig_atomic_t pending = 0;

extern "C" void NoteSignal(int signalNumber) {
    if (pending != 0) {
        pc::TerminalCrt::RestoreAfterSignal();
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        ::_exit(128 + signalNumber);
    }
    pending = signalNumber;
}

extern "C" void RestoreAndDie(int signalNumber) {
    pc::TerminalCrt::RestoreAfterSignal();
    ::signal(signalNumber, SIG_DFL);
    ::raise(signalNumber);
}

} // namespace

SignalWatch::SignalWatch() {
    static_assert(std::size(kWatched) + std::size(kFatal) == std::extent_v<decltype(previous_)>);
    pending = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a key wait returns so the program can notice
    std::size_t slot = 0;
    for (const int signalNumber : kWatched) {
        ::sigaction(signalNumber, &action, &previous_[slot++]);
    }
    struct sigaction fatal {};
    fatal.sa_handler = RestoreAndDie;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_RESETHAND;
    for (const int signalNumber : kFatal) {
        ::sigaction(signalNumber, &fatal, &previous_[slot++]);
    }
}

SignalWatch::~SignalWatch() {
    std::size_t slot = 0;
    for (const int signalNumber : kWatched) {
        ::sigaction(signalNumber, &previous_[slot++], nullptr);
    }
    for (const int signalNumber : kFatal) {
        ::sigaction(signalNumber, &previous_[slot++], nullptr);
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
