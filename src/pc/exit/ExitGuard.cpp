#include "pc/exit/ExitGuard.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>

namespace pc {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

ExitGuard* active = nullptr;
std::atomic<bool> running{false};
struct sigaction previous[NSIG];
std::terminate_handler previousTerminate = nullptr;
bool atexitInstalled = false;
std::atomic<int> deferrals{0};
volatile sig_atomic_t deferredSignal = 0;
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
        pthread_sigmask(SIG_BLOCK, &held, &saved_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t saved_;
};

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

void OnSignal(int signal, siginfo_t* info, void*) {
    if (deferrals.load() > 0 && deferredSignal == 0 && IsEndingSignal(signal)) {
        deferredSignal = signal;
        return;
    }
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

ExitGuard::Deferral::Deferral(Deferral&& other) noexcept : held_(other.held_) {
    other.held_ = false;
}

ExitGuard::Deferral& ExitGuard::Deferral::operator=(Deferral&& other) noexcept {
    if (this != &other) {
        Drop();
        held_ = other.held_;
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
    if (deferrals.fetch_sub(1) == 1 && deferredSignal != 0) {
        const int signal = deferredSignal;
        deferredSignal = 0;
        OnSignal(signal, nullptr, nullptr);
    }
}

ExitGuard::Deferral ExitGuard::Defer() {
    deferrals.fetch_add(1);
    return Deferral(true);
}

bool ExitGuard::InterruptPending() {
    return deferredSignal != 0;
}

ExitGuard::ExitGuard() {
    if (active != nullptr) {
        throw std::logic_error("only one ExitGuard may exist at a time");
    }
    active = this;
    struct sigaction action {};
    action.sa_sigaction = OnSignal;
    action.sa_flags = SA_SIGINFO;
    sigfillset(&action.sa_mask);
    for (const int s : kEndingSignals) {
        sigaction(s, &action, &previous[s]);
    }
    for (const int s : kFaultSignals) {
        sigaction(s, &action, &previous[s]);
    }
    previousTerminate = std::set_terminate(OnTerminate);
    if (!atexitInstalled) {
        atexitInstalled = std::atexit(OnExit) == 0;
    }
}

ExitGuard::~ExitGuard() {
    RunAll();
    for (const int s : kEndingSignals) {
        sigaction(s, &previous[s], nullptr);
    }
    for (const int s : kFaultSignals) {
        sigaction(s, &previous[s], nullptr);
    }
    std::set_terminate(previousTerminate);
    active = nullptr;
}

bool ExitGuard::IsActive(const ExitGuard* guard) {
    return guard == active;
}

ExitGuard::Registration ExitGuard::Add(Action action) {
    SignalsHeld held;
    const std::uint64_t id = nextId++;
    entries_.push_back({id, std::move(action), false});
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

} // namespace pc
