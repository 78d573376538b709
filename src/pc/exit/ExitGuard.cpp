#include "pc/exit/ExitGuard.h"

#include "pc/exit/JobControl.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace pc {
namespace {

// The signals below 32 whose default action ends the process, but for the faults; the
// real-time signals are added as the C library numbers them.
constexpr int kEndingSignals[] = {SIGHUP,    SIGINT,  SIGQUIT, SIGTRAP,   SIGUSR1,
                                  SIGUSR2,   SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU,
                                  SIGVTALRM, SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};
// Ignored while the guard exists: what they report comes back as a failed write as well.
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

ExitGuard* active = nullptr;
ExitGuard::Ending ending = ExitGuard::Ending::AtOnce;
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
std::atomic<const ExitGuard::Terminal*> terminal{nullptr};
// Ids are never reused, so a registration that outlives its guard matches nothing.
std::uint64_t nextId = 1;

bool IsRealTime(int signal) {
    return signal >= SIGRTMIN && signal <= SIGRTMAX;
}

template <std::size_t N> bool Contains(const int (&signals)[N], int signal) {
    return std::find(std::begin(signals), std::end(signals), signal) != std::end(signals);
}

bool IsEndingSignal(int signal) {
    return Contains(kEndingSignals, signal) || IsRealTime(signal);
}

// Calls each(signal) for every signal the guard handles.
template <typename Each> void ForEachSignal(Each each) {
    for (const int s : kEndingSignals) {
        each(s);
    }
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) {
        each(s);
    }
    for (const int s : kFaultSignals) {
        each(s);
    }
    for (const int s : {SIGTSTP, SIGCONT, SIGWINCH}) {
        each(s);
    }
    for (const int s : kIgnoredSignals) {
        each(s);
    }
}

// The guard's list is changed with every signal but the faults held off, so a handler never
// sees it half changed.
class SignalsHeld {
public:
    SignalsHeld() {
        sigset_t held;
        sigfillset(&held);
        for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
            sigdelset(&held, s);
        }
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

using Terminal = ExitGuard::Terminal;

// The terminal's part, when a session holds one.
template <auto Hook> void Tell() {
    if (const Terminal* t = terminal.load(); t != nullptr && t->*Hook != nullptr) {
        (t->*Hook)();
    }
}

bool IsIgnored(const struct sigaction& action) {
    return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

// Steps 1 to 3 of an ending: the actions, the terminal, the signal under its old disposition.
void EndNow(int signal, const siginfo_t* info) {
    const AllSignalsHeld held;
    RunActive();
    Tell<&Terminal::GiveBack>();
    sigaction(signal, &previous[signal], nullptr);
    const bool fromTheProcessor = info != nullptr && info->si_code > 0;
    if (!IsEndingSignal(signal) && signal != SIGABRT && fromTheProcessor) {
        return; // the faulting instruction runs again and meets the previous disposition
    }
    raise(signal);
    LetThrough(signal);
    // Still here: the disposition before the guard was a handler that returned; it decided.
}

// Writes out what must not wait (the records), then stops as SIGTSTP would have, where the
// stop will happen; SIGCONT takes the terminal again.
void StopNow() {
    const AllSignalsHeld held;
    if (active != nullptr) {
        active->RunBeforeStop();
    }
    if (!GroupCanBeContinued()) {
        return; // the kernel would drop the stop: the program goes on with its terminal
    }
    Tell<&Terminal::GiveBack>();
    struct sigaction own {};
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGTSTP, &byDefault, &own);
    raise(SIGTSTP);
    LetThrough(SIGTSTP);
    sigaction(SIGTSTP, &own, nullptr);
}

void OnEnding(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    const bool deferring = deferrals.load() > 0;
    if (deferredSignal == 0 && (deferring || ending == ExitGuard::Ending::InOrder)) {
        deferredSignal = signal;
        Tell<&Terminal::Woken>();
    } else if (!deferring) {
        EndNow(signal, info);
    }
    errno = savedErrno;
}

void OnFault(int signal, siginfo_t* info, void*) {
    const int savedErrno = errno;
    EndNow(signal, info);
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

void OnContinue(int) {
    const int savedErrno = errno;
    Tell<&Terminal::TakeAgain>();
    errno = savedErrno;
}

void OnResize(int) {
    const int savedErrno = errno;
    Tell<&Terminal::Resized>();
    errno = savedErrno;
}

void OnTerminate() {
    RunActive();
    Tell<&Terminal::GiveBack>();
    if (previousTerminate != nullptr) {
        previousTerminate();
    }
    std::abort();
}

void OnExit() {
    RunActive();
    Tell<&Terminal::GiveBack>();
}

// Installs the handler for the signal's kind unless the signal was ignored when the guard
// was made.
void Catch(int signal) {
    struct sigaction action {};
    // No handler runs inside another: the way out, a stop and a continue each leave the
    // terminal in one state or the other.
    sigfillset(&action.sa_mask);
    if (IsEndingSignal(signal)) {
        action.sa_sigaction = OnEnding;
        action.sa_flags = SA_SIGINFO; // no SA_RESTART: a wait returns so the program notices
    } else if (signal == SIGTSTP) {
        action.sa_handler = OnStop;
    } else if (signal == SIGCONT) {
        action.sa_handler = OnContinue;
    } else if (signal == SIGWINCH) {
        action.sa_handler = OnResize;
        action.sa_flags = SA_RESTART;
    } else if (Contains(kIgnoredSignals, signal)) {
        action.sa_handler = SIG_IGN;
    } else {
        action.sa_sigaction = OnFault;
        action.sa_flags = SA_SIGINFO;
    }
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
    if (deferredSignal != 0) {
        deferredStop = 0; // the program ends instead
        if (lastHold && ending == Ending::AtOnce) {
            EndNow(deferredSignal, nullptr);
        }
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

int ExitGuard::NotedSignal() {
    return deferredSignal;
}

bool ExitGuard::Deferring() {
    return deferrals.load() > 0;
}

bool ExitGuard::RunningActions() {
    return running.load();
}

void ExitGuard::EndBySignal(int signal) {
    EndNow(signal, nullptr);
    std::_Exit(128 + signal); // a handler from before the guard took the signal and returned
}

void ExitGuard::AttachTerminal(const Terminal* attached) {
    terminal = attached;
}

ExitGuard::ExitGuard(Ending endingWanted) {
    if (active != nullptr) {
        throw std::logic_error("only one ExitGuard may exist at a time");
    }
    active = this;
    ending = endingWanted;
    deferredSignal = 0;
    deferredStop = 0;
    ForEachSignal(Catch);
    previousTerminate = std::set_terminate(OnTerminate);
    if (!atexitInstalled) {
        atexitInstalled = std::atexit(OnExit) == 0;
    }
}

ExitGuard::~ExitGuard() {
    RunAll();
    ForEachSignal(Release);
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
