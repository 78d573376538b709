#include "pc/exit/ExitGuard.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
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

enum class Ending { Exit, Terminate, Sigint, TerminalSigint, Sigterm, Sighup, Segfault };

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

ChildResult RunChild(Ending ending) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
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
        {Ending::Exit, 0, 3},           {Ending::Terminate, SIGABRT, 0},
        {Ending::Sigint, SIGINT, 0},    {Ending::TerminalSigint, SIGINT, 0},
        {Ending::Sigterm, SIGTERM, 0},  {Ending::Sighup, SIGHUP, 0},
        {Ending::Segfault, SIGSEGV, 0},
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

} // namespace
