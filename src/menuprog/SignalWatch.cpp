#include "menuprog/SignalWatch.h"

#include <cstdlib>
#include <iterator>
#include <type_traits>
#include <unistd.h>

namespace menuprog {
namespace {

// SIGQUIT too: Ctrl+\ at the keyboard must not leave the chip powered and the terminal raw.
constexpr int kWatched[4] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP};
volatile std::sig_atomic_t pending = 0;

extern "C" void NoteSignal(int signalNumber) {
    if (pending != 0) {
        // The terminal is given back before a signal reaches this handler.
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
        ::_exit(128 + signalNumber);
    }
    pending = signalNumber;
}

} // namespace

SignalWatch::SignalWatch() {
    static_assert(std::size(kWatched) == std::extent_v<decltype(previous_)>);
    pending = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a key wait returns so the program can notice
    std::size_t slot = 0;
    for (const int signalNumber : kWatched) {
        ::sigaction(signalNumber, &action, &previous_[slot++]);
    }
}

SignalWatch::~SignalWatch() {
    std::size_t slot = 0;
    for (const int signalNumber : kWatched) {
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
