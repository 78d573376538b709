#include "pc/realtime/RealtimeScheduling.h"

#include "pc/console/MemoryConsole.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs `body` in a child process, so the test program's own scheduling is never changed;
// the child's exit code is what the body returns.
template <typename Body> int InChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

bool Fifo() {
    return sched_getscheduler(0) == SCHED_FIFO;
}

// Where the system allows it: raised in a section (nested sections too), normal again after
// it and while the user is waited for inside it.
TEST(RealtimeScheduling, SectionsRunAtRealTimePriorityAndUserWaitsDoNot) {
    const int result = InChild([] {
        pc::MemoryConsole console;
        pc::RealtimeScheduling realtime(console, true);
        if (Fifo()) {
            return 1;
        }
        {
            const pc::RealtimeScheduling::Section operation = realtime.Enter();
            if (!realtime.Raised()) {
                return console.Diagnostics().empty() ? 2 : 50; // 50: not allowed here
            }
            if (!Fifo()) {
                return 3;
            }
            { const pc::RealtimeScheduling::Section inner = realtime.Enter(); }
            if (!Fifo()) {
                return 4;
            }
            {
                const pc::RealtimeScheduling::UserWait prompt(&realtime);
                if (Fifo()) {
                    return 5;
                }
            }
            if (!Fifo()) {
                return 6;
            }
        }
        return Fifo() ? 7 : 0;
    });
    if (result == 50) {
        GTEST_SKIP() << "real-time scheduling is not allowed for this test";
    }
    EXPECT_EQ(result, 0);
}

// Without the right to it (an unprivileged user): the program says so once and goes on.
TEST(RealtimeScheduling, NotAllowedIsToldOnceAndChangesNothing) {
    const int result = InChild([] {
        if (getuid() == 0 && setuid(65534) != 0) {
            return 1;
        }
        pc::MemoryConsole console;
        pc::RealtimeScheduling realtime(console, true);
        for (int i = 0; i < 3; ++i) {
            const pc::RealtimeScheduling::Section operation = realtime.Enter();
            if (realtime.Raised()) {
                return 50; // allowed after all (CAP_SYS_NICE kept)
            }
        }
        const auto& told = console.Diagnostics();
        const bool once =
            told.size() == 1 && told[0].find("Prioritu realneho casu system nepovolil") == 0;
        return once && !Fifo() ? 0 : 2;
    });
    if (result == 50) {
        GTEST_SKIP() << "this user may use real-time scheduling";
    }
    EXPECT_EQ(result, 0);
}

TEST(RealtimeScheduling, OffChangesNothingAndSaysNothing) {
    const int result = InChild([] {
        pc::MemoryConsole console;
        pc::RealtimeScheduling realtime(console, false);
        const pc::RealtimeScheduling::Section operation = realtime.Enter();
        return !realtime.Raised() && !Fifo() && console.Diagnostics().empty() ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

} // namespace
