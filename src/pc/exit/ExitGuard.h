#pragma once
// "When the program ends, however it ends, run this": actions that must happen on the way out
// (power the chip down, leave the port's lines idle), run on a normal end, on std::exit, on a
// fatal error (std::terminate, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and on SIGINT,
// SIGTERM, SIGHUP and SIGQUIT. After a signal the previous disposition is restored and the
// signal raised again, so the program still ends the way the signal asks. A signal that was
// ignored when the guard was made (a script's background job ignores SIGINT) stays ignored.
//
// While the guard exists SIGPIPE is ignored: output to a closed pipe fails as a write, and the
// chip operation under way goes on. So is SIGXFSZ: a file that would grow beyond the size
// limit (ulimit -f) fails as a write, which the save reports, and the old file stays. A stop
// (SIGTSTP, Ctrl+Z) first runs the actions marked to run before a stop (writing out the port
// trace), then stops the process; on SIGCONT the program goes on where it was.
//
// The program owns one guard for its whole run. Actions run newest first, each at most once at
// the end; an action that may run from a signal handler should stick to system calls (no
// locks, no allocation).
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

    // While a Deferral is held, SIGINT, SIGTERM, SIGHUP and SIGQUIT are only noted: work that
    // must not be cut short (a chip operation, which must power the chip down) asks
    // InterruptPending() and winds down, and the first signal takes its course, as above, when
    // the last Deferral is dropped. Further signals meanwhile are noted too: the power-down
    // takes a millisecond, and nothing but SIGKILL may cut it short. A stop request waits the
    // same way, without winding the work down: the process stops when the last Deferral that
    // holds stops is dropped, and on SIGCONT goes on from there.
    class Deferral {
    public:
        Deferral() = default;
        Deferral(Deferral&& other) noexcept;
        Deferral& operator=(Deferral&& other) noexcept;
        ~Deferral();

    private:
        friend class ExitGuard;
        explicit Deferral(bool holdsStop) : held_(true), holdsStop_(holdsStop) {}
        void Drop();
        bool held_ = false;
        bool holdsStop_ = false;
    };

    ExitGuard();
    // Runs the actions still registered: the normal end of the program.
    ~ExitGuard();
    ExitGuard(const ExitGuard&) = delete;
    ExitGuard& operator=(const ExitGuard&) = delete;

    enum class Runs {
        AtEnd,              // once, when the program ends
        AtEndAndBeforeStop, // also before every stop (work that leaves records, not the board)
    };
    [[nodiscard]] Registration Add(Action action, Runs runs = Runs::AtEnd);
    // Runs every registered action that has not run yet, newest first.
    void RunAll();
    // Runs the actions marked AtEndAndBeforeStop, newest first (again at every stop).
    void RunBeforeStop();

    enum class Holds {
        EndingAndStop, // the work itself: a chip operation
        EndingOnly,    // a report around such work: a stop need not wait for it
    };
    [[nodiscard]] Deferral Defer(Holds holds = Holds::EndingAndStop);
    // True while a deferred signal waits for the last Deferral to be dropped.
    static bool InterruptPending();
    // True while any Deferral is held (a program with handlers of its own asks it).
    static bool Deferring();

private:
    struct Entry {
        std::uint64_t id;
        Action action;
        Runs runs;
        bool done;
    };
    void Remove(std::uint64_t id);
    static bool IsActive(const ExitGuard* guard);

    std::vector<Entry> entries_;
};

} // namespace pc
