// The signals that end cipmenu in order: each is noted instead of killing the process, so the
// program can power the chip down and put the terminal back; the watch gives the old handlers
// back when it goes.
#include "menuprog/SignalWatch.h"

#include "pc/exit/ExitGuard.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(SignalWatchTest, EveryEndingSignalIsNotedNotFatal) {
    // SIGQUIT is what Ctrl+\ sends from the keyboard.
    for (const int signalNumber : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        menuprog::SignalWatch watch;
        EXPECT_EQ(menuprog::SignalWatch::Pending(), 0);
        ASSERT_EQ(std::raise(signalNumber), 0);
        EXPECT_EQ(menuprog::SignalWatch::Pending(), signalNumber);
    }
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGQUIT, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL) << "the watch gave the old handler back";
}

// In a child: a second signal while a deferral is held (the chip powered) is only noted; once
// none is held, one more ends the program at once through the handler that was there before
// (the exit guard, whose action reports it).
TEST(SignalWatchTest, ASecondSignalWaitsWhileTheChipIsPoweredAndEndsThroughTheGuardAfter) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        pc::ExitGuard guard;
        auto action = guard.Add([fd = fds[1]] {
            if (write(fd, " guard", 6) != 6) {
                _exit(98);
            }
        });
        menuprog::SignalWatch watch;
        {
            const pc::ExitGuard::Deferral powered = guard.Defer();
            raise(SIGHUP);
            raise(SIGHUP); // a closed terminal: the shell's SIGHUP and the kernel's
            if (menuprog::SignalWatch::Pending() == SIGHUP && write(fds[1], "held", 4) != 4) {
                _exit(97);
            }
        }
        raise(SIGINT);
        _exit(0);
    }
    close(fds[1]);
    std::string said;
    char buffer[32];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) {
        said.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(said, "held guard");
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGINT);
}

TEST(SignalWatchTest, ASignalIgnoredAtStartStaysIgnored) {
    struct sigaction before {};
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
    {
        menuprog::SignalWatch watch;
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_EQ(menuprog::SignalWatch::Pending(), 0);
    }
    struct sigaction now {};
    ::sigaction(SIGINT, &before, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

} // namespace
