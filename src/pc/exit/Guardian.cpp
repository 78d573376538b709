#include "pc/exit/Guardian.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pc {
namespace {

// The byte that tells the guardian the program ended in order.
constexpr char kInOrder = 'E';

// Closes every descriptor from `from` on but the kept ones (sorted).
void CloseAllBut(int from, const std::vector<int>& kept) {
    for (const int fd : kept) {
        if (fd > from) {
            ::close_range(static_cast<unsigned>(from), static_cast<unsigned>(fd - 1), 0);
        }
        from = std::max(from, fd + 1);
    }
    ::close_range(static_cast<unsigned>(from), ~0U, 0);
}

} // namespace

Guardian::~Guardian() {
    Release();
}

void Guardian::Release() {
    if (pipe_ >= 0) {
        [[maybe_unused]] const ssize_t told = ::write(pipe_, &kInOrder, 1);
        ::close(pipe_);
        pipe_ = -1;
    }
    if (pid_ > 0) {
        // It ends as soon as it reads the byte.
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
}

bool Guardian::Start(const std::vector<int>& kept, Action orphaned) {
    Release();
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    // Made before the fork: the child allocates nothing.
    std::vector<int> keep = kept;
    keep.push_back(ends[0]);
    std::sort(keep.begin(), keep.end());
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (child == 0) {
        ::close(ends[1]);
        Guard(ends[0], keep, orphaned);
    }
    ::close(ends[0]);
    pid_ = child;
    pipe_ = ends[1];
    return true;
}

void Guardian::Guard(int pipe, const std::vector<int>& kept, const Action& orphaned) {
    // The program's handlers are not the guardian's: every signal back to its default, those
    // a terminal or a group kill would bring ignored, none held.
    for (int s = 1; s < NSIG; ++s) {
        if (s != SIGKILL && s != SIGSTOP) {
            ::signal(s, SIG_DFL);
        }
    }
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU, SIGPIPE,
                        SIGXFSZ, SIGUSR1, SIGUSR2, SIGALRM, SIGWINCH}) {
        ::signal(s, SIG_IGN);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    const sched_param normal{};
    ::sched_setscheduler(0, SCHED_OTHER, &normal);
    const int nowhere = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd <= 2; ++fd) {
        if (nowhere >= 0 && std::find(kept.begin(), kept.end(), fd) == kept.end()) {
            ::dup2(nowhere, fd);
        }
    }
    CloseAllBut(3, kept);

    char byte = 0;
    ssize_t got = 0;
    do {
        got = ::read(pipe, &byte, 1);
    } while (got < 0 && errno == EINTR);
    if (got == 0) {
        orphaned(); // the end closed, nothing said: the program was killed
    }
    ::_exit(0);
}

} // namespace pc
