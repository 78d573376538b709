#include "menuprog/SignalWatch.h"

#include "pc/crt/TerminalCrt.h"

#include <cstdlib>
#include <unistd.h>

namespace menuprog {
namespace {

constexpr int kWatched[3] = {SIGINT, SIGTERM, SIGHUP};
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
    pending = 0;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a key wait returns so the program can notice
    for (int i = 0; i < 3; ++i) {
        ::sigaction(kWatched[i], &action, &previous_[i]);
    }
    struct sigaction fatal {};
    fatal.sa_handler = RestoreAndDie;
    sigemptyset(&fatal.sa_mask);
    fatal.sa_flags = SA_RESETHAND;
    for (int i = 0; i < 5; ++i) {
        ::sigaction(kFatal[i], &fatal, &previous_[3 + i]);
    }
}

SignalWatch::~SignalWatch() {
    for (int i = 0; i < 3; ++i) {
        ::sigaction(kWatched[i], &previous_[i], nullptr);
    }
    for (int i = 0; i < 5; ++i) {
        ::sigaction(kFatal[i], &previous_[3 + i], nullptr);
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
