#include "pc/exit/Guardian.h"

#include "pc/exit/CpuLimit.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How a process that started a guardian ends, and whether the guardian then acted.
struct GuardianCase {
    const char* name;
    void (*end)(pc::Guardian&); // never returns
    bool acts;
};

TEST(Guardian, ActsOnlyWhenTheProgramDiesWithoutSayingItEndedInOrder) {
    const GuardianCase cases[] = {
        {"killed", [](pc::Guardian&) { ::raise(SIGKILL); }, true},
        {"ended past every handler", [](pc::Guardian&) { ::_exit(3); }, true},
        {"ended in order",
         [](pc::Guardian& guardian) {
             guardian.Release();
             ::_exit(0);
         },
         false},
    };
    for (const GuardianCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::TempDir dir;
        const std::string mark = dir.File("acted");
        const pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            pc::Guardian guardian;
            const std::string path = mark;
            if (!guardian.Start({}, [path] {
                    ::close(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
                })) {
                ::_exit(100);
            }
            c.end(guardian);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 100) << "no guardian";
        const bool acted =
            test_support::PollUntil(test_support::Within(std::chrono::seconds(c.acts ? 10 : 1)),
                                    [&] { return std::filesystem::exists(mark); });
        EXPECT_EQ(acted, c.acts);
    }
}

// A finite hard CPU limit gets a soft one at least a second below it, so that SIGXCPU comes
// first; a limit already low enough, none at all, or a hard one of 1 s (no second to spare:
// a soft limit of 0 would end the program at once) stays as it is.
TEST(CpuLimit, TheSoftLimitComesASecondBeforeTheHardOne) {
    const struct {
        rlim_t soft, hard, after;
    } cases[] = {
        {RLIM_INFINITY, RLIM_INFINITY, RLIM_INFINITY},
        {10, 10, 9},
        {10, 12, 10},
        {5, 10, 5},
        {2, 2, 1},
        {1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.soft) + "/" + std::to_string(c.hard));
        // In a process of its own: a hard limit, once lowered, cannot be raised again.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit set{c.soft, c.hard};
            rlimit got{};
            const bool ok = ::setrlimit(RLIMIT_CPU, &set) == 0 &&
                            (pc::LowerSoftCpuLimit(), ::getrlimit(RLIMIT_CPU, &got) == 0) &&
                            got.rlim_cur == c.after && got.rlim_max == c.hard;
            ::_exit(ok ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
}

} // namespace
