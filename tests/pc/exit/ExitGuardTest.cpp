#include "pc/exit/ExitGuard.h"

#include "pc/exit/JobControl.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(ExitGuard, ActionsRunNewestFirstOnceAndTheGuardsEndRunsWhatIsLeft) {
    std::vector<std::string> ran;
    pc::ExitGuard::Registration outlivesTheGuard;
    {
        pc::ExitGuard guard;
        auto first = guard.Add([&] { ran.push_back("first"); });
        auto dropped = guard.Add([&] { ran.push_back("dropped"); });
        auto last = guard.Add([&] { ran.push_back("last"); });
        dropped.Release();
        guard.RunAll();
        guard.RunAll();
        EXPECT_EQ(ran, (std::vector<std::string>{"last", "first"}));
        ran.clear();
        outlivesTheGuard = guard.Add([&] { ran.push_back("at the end"); });
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"at the end"}));
    outlivesTheGuard.Release(); // the guard is gone: nothing to remove, nothing breaks
}

enum class Ending { Exit, Terminate, Sigint, TerminalSigint, Sigterm, Sighup, Sigquit, Segfault };

// SIGINT as the terminal driver sends it for Ctrl+C: from the kernel, not from a process.
void RaiseAsFromTheKernel(int signal) {
    siginfo_t info{};
    info.si_signo = signal;
    info.si_code = SI_KERNEL;
    syscall(SYS_rt_sigqueueinfo, getpid(), signal, &info);
}

// Runs a child that arms a guard whose action writes "idle" to a pipe, then ends as told.
// Returns what the action wrote and how the child ended.
struct ChildResult {
    std::string written;
    int status;
};

void NoCoreFiles() {
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

ChildResult RunChild(Ending ending) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        NoCoreFiles();
        {
            pc::ExitGuard guard;
            auto action = guard.Add([fd = fds[1]] {
                if (write(fd, "idle", 4) != 4) {
                    _exit(99);
                }
            });
            switch (ending) {
            case Ending::Exit:
                std::exit(3);
            case Ending::Terminate:
                std::terminate();
            case Ending::Sigint:
                raise(SIGINT);
                break;
            case Ending::TerminalSigint:
                RaiseAsFromTheKernel(SIGINT);
                break;
            case Ending::Sigterm:
                raise(SIGTERM);
                break;
            case Ending::Sighup:
                raise(SIGHUP);
                break;
            case Ending::Sigquit:
                raise(SIGQUIT);
                break;
            case Ending::Segfault:
                raise(SIGSEGV);
                break;
            }
        }
        _exit(0); // not reached: every ending above ends the child
    }
    close(fds[1]);
    ChildResult result;
    char buffer[16];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0) {
        result.written.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    waitpid(child, &result.status, 0);
    return result;
}

TEST(ExitGuard, ActionRunsOnceHoweverTheProgramEnds) {
    const struct {
        Ending ending;
        int signal; // 0: a normal exit
        int exitCode;
    } cases[] = {
        {Ending::Exit, 0, 3},          {Ending::Terminate, SIGABRT, 0},
        {Ending::Sigint, SIGINT, 0},   {Ending::TerminalSigint, SIGINT, 0},
        {Ending::Sigterm, SIGTERM, 0}, {Ending::Sighup, SIGHUP, 0},
        {Ending::Sigquit, SIGQUIT, 0}, {Ending::Segfault, SIGSEGV, 0},
    };
    for (const auto& c : cases) {
        const ChildResult r = RunChild(c.ending);
        SCOPED_TRACE(static_cast<int>(c.ending));
        EXPECT_EQ(r.written, "idle");
        if (c.signal == 0) {
            ASSERT_TRUE(WIFEXITED(r.status));
            EXPECT_EQ(WEXITSTATUS(r.status), c.exitCode);
        } else if (c.ending == Ending::Segfault && WIFEXITED(r.status)) {
            // A sanitizer's own SIGSEGV handler, restored by the guard, reports and exits.
            EXPECT_NE(WEXITSTATUS(r.status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(r.status)) << r.status;
            EXPECT_EQ(WTERMSIG(r.status), c.signal);
        }
    }
}

// Runs `body` in a child of its own process group (so that a stop really stops it) with a pipe
// for what it reports; `watch` sees the child's pid and the pipe's reading end while it runs.
struct Child {
    pid_t pid;
    int out;
};

template <typename Body> Child StartChild(Body body) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        setpgid(0, 0);
        NoCoreFiles();
        body(fds[1]);
        _exit(0);
    }
    close(fds[1]);
    return {child, fds[0]};
}

std::string ReadToEnd(int fd) {
    std::string text;
    char buffer[64];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return text;
}

void Say(int fd, const char* text) {
    if (write(fd, text, std::char_traits<char>::length(text)) < 0) {
        _exit(99);
    }
}

TEST(ExitGuard, SignalsIgnoredAtStartStayIgnoredAndSigpipeIsIgnored) {
    const Child child = StartChild([](int out) {
        signal(SIGINT, SIG_IGN);
        signal(SIGQUIT, SIG_IGN);
        int closed[2];
        if (pipe(closed) != 0) {
            _exit(98);
        }
        close(closed[0]);
        {
            pc::ExitGuard guard;
            auto action = guard.Add([out] { Say(out, " idle"); });
            raise(SIGINT);
            raise(SIGQUIT);
            // Output to a reader that has gone fails as a write; the program goes on.
            if (write(closed[1], "x", 1) == -1 && errno == EPIPE) {
                Say(out, "epipe");
            }
            guard.RunAll();
        }
        struct sigaction now {};
        sigaction(SIGINT, nullptr, &now);
        Say(out, now.sa_handler == SIG_IGN ? " ignored" : " changed");
    });
    const std::string said = ReadToEnd(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_EQ(said, "epipe idle ignored");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ExitGuard, SignalsDuringADeferralWaitForItsEndAndTheFirstOneEndsTheProgram) {
    const Child child = StartChild([](int out) {
        pc::ExitGuard guard;
        auto action = guard.Add([out] { Say(out, " idle"); });
        {
            const pc::ExitGuard::Deferral outer = guard.Defer();
            {
                const pc::ExitGuard::Deferral operation = guard.Defer();
                raise(SIGINT);
                raise(SIGTERM); // a second signal does not cut the power-down short
                raise(SIGINT);
                Say(out, pc::ExitGuard::InterruptPending() ? "pending" : "lost");
                Say(out, " powered down");
            }
            Say(out, " told");
        }
        Say(out, " went on");
    });
    const std::string said = ReadToEnd(child.out);
    int status = 0;
    waitpid(child.pid, &status, 0);
    EXPECT_EQ(said, "pending powered down told idle");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(ExitGuard, AStopWaitsForTheDeferralWritesTheRecordsOutAndGoesOnAfterSigcont) {
    const Child child = StartChild([](int out) {
        pc::ExitGuard guard;
        auto trace =
            guard.Add([out] { Say(out, " trace"); }, pc::ExitGuard::Runs::AtEndAndBeforeStop);
        auto idle = guard.Add([out] { Say(out, " idle"); });
        // A report around the operation holds endings only: the stop comes after the operation.
        const pc::ExitGuard::Deferral report = guard.Defer(pc::ExitGuard::Holds::EndingOnly);
        {
            const pc::ExitGuard::Deferral operation = guard.Defer();
            raise(SIGTSTP);
            Say(out, pc::ExitGuard::InterruptPending() ? "interrupted" : "running");
            Say(out, " powered down");
        }
        Say(out, " resumed");
        guard.RunAll();
    });
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, WUNTRACED), child.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    fcntl(child.out, F_SETFL, O_NONBLOCK);
    char buffer[64];
    const ssize_t n = read(child.out, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0),
              "running powered down trace");
    kill(child.pid, SIGCONT);
    fcntl(child.out, F_SETFL, 0);
    const std::string rest = ReadToEnd(child.out);
    waitpid(child.pid, &status, 0);
    EXPECT_EQ(rest, " resumed idle trace");
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace

namespace {

// What a child said and how it ended.
struct Ended {
    std::string said;
    int status = 0;
};
Ended WaitFor(const Child& child) {
    Ended ended;
    ended.said = ReadToEnd(child.out);
    waitpid(child.pid, &ended.status, 0);
    return ended;
}

// Every signal whose default action ends the process, besides the four of a terminal, waits
// for the work under way like them (a CPU-time limit sends SIGXCPU in the middle of a write)
// and then ends the program by itself, after the exit actions.
TEST(ExitGuard, EverySignalThatEndsAProcessWaitsForTheDeferralAndThenEndsIt) {
    std::vector<int> signals = {SIGXCPU,   SIGUSR1,  SIGUSR2,      SIGALRM, SIGVTALRM,
                                SIGPROF,   SIGTRAP,  SIGSYS,       SIGPOLL, SIGPWR,
                                SIGSTKFLT, SIGRTMIN, SIGRTMIN + 5, SIGRTMAX};
    for (const int signal : signals) {
        SCOPED_TRACE(signal);
        const Child child = StartChild([signal](int out) {
            pc::ExitGuard guard;
            auto action = guard.Add([out] { Say(out, " idle"); });
            {
                const pc::ExitGuard::Deferral operation = guard.Defer();
                kill(getpid(), signal);
                Say(out, pc::ExitGuard::NotedSignal() == signal ? "noted" : "lost");
                Say(out, " powered down");
            }
            Say(out, " went on");
        });
        const auto [said, status] = WaitFor(child);
        EXPECT_EQ(said, "noted powered down idle");
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), signal);
    }
}

// SIGABRT from outside (kill -ABRT) during an operation ends the program after its exit
// actions, by SIGABRT: it is no fault that comes back by itself, and must not be swallowed.
TEST(ExitGuard, AnAbortEndsTheProgramAfterItsActionsEvenDuringAnOperation) {
    for (const bool fromOutside : {true, false}) {
        SCOPED_TRACE(fromOutside ? "kill -ABRT" : "abort()");
        const Child child = StartChild([fromOutside](int out) {
            pc::ExitGuard guard;
            auto action = guard.Add([out] { Say(out, "idle"); });
            const pc::ExitGuard::Deferral operation = guard.Defer();
            if (fromOutside) {
                kill(getpid(), SIGABRT);
            } else {
                std::abort();
            }
            Say(out, " programming goes on");
        });
        const auto [said, status] = WaitFor(child);
        EXPECT_EQ(said, "idle");
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), SIGABRT);
    }
}

TEST(ExitGuard, NewEndingSignalsIgnoredAtStartStayIgnored) {
    const Child child = StartChild([](int out) {
        for (const int s : {SIGUSR1, SIGXCPU, SIGALRM, SIGRTMIN}) {
            signal(s, SIG_IGN);
        }
        {
            const pc::ExitGuard guard;
            for (const int s : {SIGUSR1, SIGXCPU, SIGALRM, SIGRTMIN}) {
                raise(s);
            }
            Say(out, pc::ExitGuard::NotedSignal() == 0 ? "untouched" : "noted");
        }
        struct sigaction now {};
        sigaction(SIGRTMIN, nullptr, &now);
        Say(out, now.sa_handler == SIG_IGN ? " ignored" : " changed");
    });
    const auto [said, status] = WaitFor(child);
    EXPECT_EQ(said, "untouched ignored");
    ASSERT_TRUE(WIFEXITED(status)) << status;
}

// A program that ends in order by itself (cipmenu powers the chip down by its own transfers):
// the first ending signal is only noted, even with nothing held; the program ends by it when
// it is done.
TEST(ExitGuard, InOrderEveryEndingSignalIsNotedNotFatal) {
    for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGUSR1, SIGXCPU}) {
        pc::ExitGuard guard(pc::ExitGuard::Ending::InOrder);
        EXPECT_EQ(pc::ExitGuard::NotedSignal(), 0);
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_EQ(pc::ExitGuard::NotedSignal(), signalNumber);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGQUIT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "the guard gave the old handler back";
}

// In order, a second signal while a deferral is held (the chip powered) is only noted; once
// none is held, one more ends the program at once, after the exit actions.
TEST(ExitGuard, InOrderASecondSignalWaitsWhileTheChipIsPoweredAndEndsTheProgramAfter) {
    const Child child = StartChild([](int out) {
        pc::ExitGuard guard(pc::ExitGuard::Ending::InOrder);
        auto action = guard.Add([out] { Say(out, " guard"); });
        {
            const pc::ExitGuard::Deferral powered = guard.Defer();
            raise(SIGHUP);
            raise(SIGHUP); // a closed terminal: the shell's SIGHUP and the kernel's
            if (pc::ExitGuard::NotedSignal() == SIGHUP) {
                Say(out, "held");
            }
        }
        Say(out, " powered down");
        raise(SIGINT);
        Say(out, " went on");
    });
    const auto [said, status] = WaitFor(child);
    EXPECT_EQ(said, "held powered down guard");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(ExitGuard, InOrderTheProgramEndsByTheNotedSignalAfterItsActions) {
    const Child child = StartChild([](int out) {
        pc::ExitGuard guard(pc::ExitGuard::Ending::InOrder);
        auto action = guard.Add([out] { Say(out, " idle"); });
        raise(SIGTERM);
        Say(out, "ending in order");
        guard.EndBySignal(pc::ExitGuard::NotedSignal());
    });
    const auto [said, status] = WaitFor(child);
    EXPECT_EQ(said, "ending in order idle");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

} // namespace

namespace {

// Whether a stop would really stop the program, as the kernel decides it: a group with a
// member whose parent sits in another group of the same session can be continued (a job of
// an interactive shell, also through a script's shell in the same group); a session of its
// own cannot (tmux's own command, xterm -e, setsid).
TEST(JobControl, AGroupCanBeContinuedOnlyWithAParentOutsideItInTheSameSession) {
    struct Case {
        const char* what;
        bool newSession;
        bool throughAParentInTheGroup; // asked by a child of the group's first process
        bool expected;
    };
    const Case cases[] = {
        {"a group of its own under the test", false, false, true},
        {"the same, asked one process further down", false, true, true},
        {"a session of its own", true, false, false},
        {"the same, asked one process further down", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Child child = StartChild([&c](int out) {
            // The child leads its group, and a group leader cannot start a session: its own
            // child does.
            if (c.newSession) {
                if (const pid_t leader = fork(); leader != 0) {
                    waitpid(leader, nullptr, 0);
                    return;
                }
                setsid();
            }
            pid_t asker = 0;
            if (c.throughAParentInTheGroup) {
                asker = fork();
            }
            if (asker == 0) {
                Say(out, pc::GroupCanBeContinued() ? "yes" : "no");
                _exit(0);
            }
            waitpid(asker, nullptr, 0);
        });
        const auto [said, status] = WaitFor(child);
        EXPECT_EQ(said, c.expected ? "yes" : "no");
    }
}

} // namespace
