#pragma once
// The program's one owner of signal handlers, and "when the program ends, however it ends, run
// this": actions that must happen on the way out (power the chip down, leave the port's lines
// idle, write the records), run on a normal end, on std::exit, on std::terminate and on every
// signal that ends the process. The terminal session the program holds attaches itself here,
// so that it is given back and taken again in the order below; no other part of a program
// installs a signal handler.
//
// Each signal goes its way in this order:
//  - An ending signal (every signal whose default action ends the process but for the faults
//    below and the two ignored: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,
//    SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGSYS, SIGPOLL, SIGPWR, SIGSTKFLT and the real-time
//    signals):
//    while a Deferral is held, or in a program that ends in order by itself (Ending::InOrder),
//    it is only noted, and the terminal's waits are woken so that the program notices. Else,
//    and when the last Deferral is dropped after one was noted, the program ends by it:
//      1. the exit actions, newest first (the board left idle, the chip file and trace written);
//      2. the terminal given back;
//      3. the signal raised again under the disposition it had before the guard, so that the
//         process ends by it (status 128 + the signal to a shell).
//  - A fault (SIGSEGV, SIGBUS, SIGILL, SIGFPE) and SIGABRT are never held: 1, 2, 3 at once. A
//    fault the processor raised comes back by itself once the handler returns, and meets the
//    previous disposition (a sanitizer's report) with its own context.
//  - A stop (SIGTSTP) waits for the Deferrals that hold stops; then 1. the actions marked to run
//    before a stop (the records, not the board); 2. only where the stop will really happen (the
//    process group is not orphaned: a shell can continue it; the kernel drops a stop to an
//    orphaned group, as under `tmux new-session`, `xterm -e` or `setsid`) the terminal is given
//    back and the process stops.
//  - SIGCONT: the terminal is taken again, whether it was given back or not (SIGSTOP, which no
//    one sees, may have left it with the shell's settings), and drawn again.
//  - SIGWINCH: the terminal is told that its size changed.
//  - SIGPIPE and SIGXFSZ are ignored: output to a closed pipe, or a file that would grow
//    beyond the size limit (ulimit -f), fails as a write, which a save reports (the old file
//    stays) and which the trace survives; the operation goes on.
// A signal that was ignored when the guard was made (a script's background job ignores SIGINT)
// stays ignored.
//
// The program owns one guard for its whole run, made before anything it guards. Actions run
// newest first, each at most once at the end; an action that may run from a signal handler
// should stick to system calls (no locks, no allocation).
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

    // While a Deferral is held, ending signals are only noted: work that must not be cut short
    // (a chip operation, which must power the chip down) asks InterruptPending() and winds
    // down, and the first signal takes its course, as above, when the last Deferral is dropped.
    // Further signals meanwhile are noted too: the power-down takes a millisecond, and nothing
    // but SIGKILL may cut it short. A stop request waits the same way, without winding the
    // work down: the process stops when the last Deferral that holds stops is dropped, and on
    // SIGCONT goes on from there.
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

    enum class Ending {
        AtOnce,  // an ending signal outside a Deferral ends the program at once
        InOrder, // the first is only noted, and the program ends itself (EndBySignal); a
                 // second one outside a Deferral ends it at once
    };
    explicit ExitGuard(Ending ending = Ending::AtOnce);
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
    // True while a noted ending signal waits for its course.
    static bool InterruptPending();
    // The ending signal noted, 0 while none is.
    static int NotedSignal();
    // True while any Deferral is held.
    static bool Deferring();
    // True while the exit actions run (perhaps from a signal handler): work that allocates or
    // takes locks waits for another time.
    static bool RunningActions();
    // Ends the program by the signal, as an ending signal does (steps 1 to 3): the way out of
    // a program that ends in order.
    [[noreturn]] void EndBySignal(int signal);

    // The terminal a program holds, as the handlers reach it: functions that use only system
    // calls. GiveBack puts the terminal's own settings back; TakeAgain takes it for the
    // program again and has it drawn anew; Woken lets a wait for input return so that the
    // program looks at a noted signal; Resized tells of a new size.
    struct Terminal {
        void (*GiveBack)();
        void (*TakeAgain)();
        void (*Woken)();
        void (*Resized)();
    };
    // A terminal session attaches itself while it holds the terminal (nullptr: none).
    static void AttachTerminal(const Terminal* terminal);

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
