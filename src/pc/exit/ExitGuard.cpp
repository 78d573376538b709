#include "pc/exit/ExitGuard.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace pc {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

ExitGuard* active = nullptr;
std::atomic<bool> running{false};
struct sigaction previous[NSIG];
// False for a signal that was ignored when the guard was made: it is left ignored.
bool caught[NSIG];
std::terminate_handler previousTerminate = nullptr;
bool atexitInstalled = false;
std::atomic<int> deferrals{0};
std::atomic<int> stopDeferrals{0};
volatile sig_atomic_t deferredSignal = 0;
volatile sig_atomic_t deferredStop = 0;
// Ids are never reused, so a registration that outlives its guard matches nothing.
std::uint64_t nextId = 1;

// The guard's list is changed with these signals held off, so a handler never sees it half
// changed.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int s : kEndingSignals) {
            sigaddset(&held, s);
        }
        sigaddset(&held, SIGTSTP);
        pthread_sigmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Every signal held off, so that the way out, once begun, runs to its end (a second Ctrl+C
// must not cut the power-down short).
class AllSignalsHeld {
public:
    AllSignalsHeld() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &saved_);
    }
    ~AllSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    AllSignalsHeld(const AllSignalsHeld&) = delete;
    AllSignalsHeld& operator=(const AllSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

// Lets one signal through for a moment: one raised while it was held is delivered now.
void LetThrough(int signal) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    pthread_sigmask(SIG_BLOCK, &only, nullptr);
}

void RunActive() {
    if (active != nullptr && !running.exchange(true)) {
        active->RunAll();
        running = false;
    }
}

bool IsEndingSignal(int signal) {
    for (const int s : kEndingSignals) {
        if (s == signal) {
            return true;
        }
    }
    return false;
}

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void EndBySignal(int signal, const siginfo_t* info) {
    const AllSignalsHeld held;
    RunActive();
    sigaction(signal, &previous[signal], nullptr);
    // A fault the processor raised (or abort) comes back by itself once the handler returns:
    // the faulting instruction runs again, or abort goes on, and now meets the previous
    // handler with its own context. An ending signal is raised again, whoever sent it: the
    // terminal's Ctrl+C comes from the kernel too, and must still end the program.
    const bool sentBySomeone = info == nullptr || info->si_code <= 0;
    if (!IsEndingSignal(signal) && (!sentBySomeone || signal == SIGABRT)) {
        return;
    }
    raise(signal);
    LetThrough(signal);
}

// Writes out what must not wait (the trace), then stops as SIGTSTP would have; on SIGCONT
// the handler is put back and the program goes on.
void StopNow() {
    const AllSignalsHeld held;
    if (active != nullptr) {
        active->RunBeforeStop();
    }
    struct sigaction own {};
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &byDefault, &own);
    raise(SIGTSTP);
    LetThrough(SIGTSTP);
    sigaction(SIGTSTP, &own, nullptr);
}

void OnSignal(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    if (deferrals.load() > 0 && IsEndingSignal(signal)) {
        if (deferredSignal == 0) {
            deferredSignal = signal;
        }
    } else {
        EndBySignal(signal, info);
    }
    errno = savedErrno;
}

void OnStop(int) {
    const int savedErrno = errno;
    if (stopDeferrals.load() > 0) {
        deferredStop = 1;
    } else {
        StopNow();
    }
    errno = savedErrno;
}

void OnTerminate() {
    RunActive();
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
}

void OnExit() {
    RunActive();
}

// Installs the handler unless the signal was ignored when the guard was made.
void Catch(int signal, const struct sigaction& action) {
    sigaction(signal, nullptr, &previous[signal]);
    caught[signal] = !IsIgnored(previous[signal]);
    if (caught[signal]) {
        sigaction(signal, &action, nullptr);
    }
}

void Release(int signal) {
    if (caught[signal]) {
        sigaction(signal, &previous[signal], nullptr);
        caught[signal] = false;
    }
}

} // namespace

ExitGuard::Registration::Registration(Registration&& other) noexcept
    : guard_(other.guard_), id_(other.id_) {
    other.guard_ = nullptr;
}

ExitGuard::Registration& ExitGuard::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        Release();
        guard_ = other.guard_;
        id_ = other.id_;
        other.guard_ = nullptr;
    }
    return *this;
}

ExitGuard::Registration::~Registration() {
    Release();
}

void ExitGuard::Registration::Release() {
    if (guard_ != nullptr && IsActive(guard_)) {
        guard_->Remove(id_);
        guard_ = nullptr;
    }
}

ExitGuard::Deferral::Deferral(Deferral&& other) noexcept
    : held_(other.held_), holdsStop_(other.holdsStop_) {
    other.held_ = false;
}

ExitGuard::Deferral& ExitGuard::Deferral::operator=(Deferral&& other) noexcept {
    if (this != &other) {
        Drop();
        held_ = other.held_;
        holdsStop_ = other.holdsStop_;
        other.held_ = false;
    }
    return *this;
}

ExitGuard::Deferral::~Deferral() {
    Drop();
}

void ExitGuard::Deferral::Drop() {
    if (!held_) {
        return;
    }
    held_ = false;
    const bool lastStopHold = holdsStop_ && stopDeferrals.fetch_sub(1) == 1;
    const bool lastHold = deferrals.fetch_sub(1) == 1;
    if (lastHold && deferredSignal != 0) {
        const int signal = deferredSignal;
        deferredSignal = 0;
        deferredStop = 0; // the program ends instead
        EndBySignal(signal, nullptr);
    }
    if (lastStopHold && deferredStop != 0) {
        deferredStop = 0;
        StopNow();
    }
}

ExitGuard::Deferral ExitGuard::Defer(Holds holds) {
    const bool holdsStop = holds == Holds::EndingAndStop;
    if (holdsStop) {
        stopDeferrals.fetch_add(1);
    }
    deferrals.fetch_add(1);
    return Deferral(holdsStop);
}

bool ExitGuard::InterruptPending() {
    return deferredSignal != 0;
}

bool ExitGuard::Deferring() {
    return deferrals.load() > 0;
}

ExitGuard::ExitGuard() {
    if (active != nullptr) {
        throw std::logic_error("only one ExitGuard may exist at a time");
    }
    active = this;
    deferredSignal = 0;
    deferredStop = 0;
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    for (const int s : kEndingSignals) {
        Catch(s, action);
    }
    for (const int s : kFaultSignals) {
        Catch(s, action);
    }
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigfillset(&stop.sa_mask);
    Catch(SIGTSTP, stop);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    Catch(SIGPIPE, ignore);
    Catch(SIGXFSZ, ignore);
    previousTerminate = std::set_terminate(OnTerminate);
    if (!atexitInstalled) {
        atexitInstalled = std::atexit(OnExit) == 0;
    }
}

ExitGuard::~ExitGuard() {
    RunAll();
    for (const int s : kEndingSignals) {
        Release(s);
    }
    for (const int s : kFaultSignals) {
        Release(s);
    }
    Release(SIGTSTP);
    Release(SIGPIPE);
    Release(SIGXFSZ);
    std::set_terminate(previousTerminate);
    active = nullptr;
}

bool ExitGuard::IsActive(const ExitGuard* guard) {
    return guard == active;
}

ExitGuard::Registration ExitGuard::Add(Action action, Runs runs) {
    SignalsHeld held;
    const std::uint64_t id = nextId++;
    entries_.push_back({id, std::move(action), runs, false});
    return Registration(this, id);
}

void ExitGuard::Remove(std::uint64_t id) {
    SignalsHeld held;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->id == id) {
            entries_.erase(it);
            return;
        }
    }
}

void ExitGuard::RunAll() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->done) {
            it->done = true;
            it->action();
        }
    }
}

void ExitGuard::RunBeforeStop() {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!it->done && it->runs == Runs::AtEndAndBeforeStop) {
            it->action();
        }
    }
}

} // namespace pc
