#pragma once
// "When the program ends, however it ends, run this": actions that must happen on the way out
// (power the chip down, leave the port's lines idle), run on a normal end, on std::exit, on a
// fatal error (std::terminate, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and on SIGINT,
// SIGTERM and SIGHUP. After a signal the previous disposition is restored and the signal
// raised again, so the program still ends the way the signal asks.
//
// The program owns one guard for its whole run. Actions run newest first, each at most once;
// an action that may run from a signal handler should stick to system calls (no locks, no
// allocation).
#include <cstdint>
#include <functional>
#include <vector>

namespace pc {

class ExitGuard {
public:
    using Action = std::function<void()>;

    // Dropping a registration removes its action (the object it refers to is going away).
    class Registration {
    public:
        Registration() = default;
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration();
        void Release();

    private:
        friend class ExitGuard;
        Registration(ExitGuard* guard, std::uint64_t id) : guard_(guard), id_(id) {}
        ExitGuard* guard_ = nullptr;
        std::uint64_t id_ = 0;
    };

    // While a Deferral is held, SIGINT, SIGTERM and SIGHUP are only noted: work that must not
    // be cut short (a chip operation, which must power the chip down) asks InterruptPending()
    // and winds down, and the signal takes its course, as above, when the last Deferral is
    // dropped. A second such signal while one is noted is not deferred.
    class Deferral {
    public:
        Deferral() = default;
        Deferral(Deferral&& other) noexcept;
        Deferral& operator=(Deferral&& other) noexcept;
        ~Deferral();

    private:
        friend class ExitGuard;
        explicit Deferral(bool held) : held_(held) {}
        void Drop();
        bool held_ = false;
    };

    ExitGuard();
    // Runs the actions still registered: the normal end of the program.
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

    [[nodiscard]] Registration Add(Action action);
    // Runs every registered action that has not run yet, newest first.
    void RunAll();

    [[nodiscard]] Deferral Defer();
    // True while a deferred signal waits for the last Deferral to be dropped.
    static bool InterruptPending();

private:
    struct Entry {
        std::uint64_t id;
        Action action;
        bool done;
    };
    void Remove(std::uint64_t id);
    static bool IsActive(const ExitGuard* guard);

    std::vector<Entry> entries_;
};

} // namespace pc
