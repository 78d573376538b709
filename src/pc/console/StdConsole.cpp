#include "pc/console/StdConsole.h"

#include <cerrno>
#include <csignal>
#include <iterator>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

namespace pc {
namespace {

// The terminal settings to put back if a signal ends or stops the program while it waits for a
// key, and the handlers that were in place before the wait. A signal handler can reach only
// static state, so this one record is kept here.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

struct KeyWaitTerminal {
    volatile sig_atomic_t active = 0;
    int fd = -1;
    termios saved{};
    termios raw{};
    struct sigaction previous[std::size(kEndingSignals)]{};
    struct sigaction own {};
};
KeyWaitTerminal g_keyWait;

bool SameAction(const struct sigaction& a, const struct sigaction& b) {
    return (a.sa_flags & SA_SIGINFO) == (b.sa_flags & SA_SIGINFO) &&
           ((a.sa_flags & SA_SIGINFO) != 0 ? a.sa_sigaction == b.sa_sigaction
                                           : a.sa_handler == b.sa_handler);
}

// Puts the terminal back and hands the signal to whoever handled it before the wait (the
// program's exit guard, which leaves the board idle, or the default action). The signal is
// raised again under the previous disposition and let through at once, so that handler sees
// it as a signal of its own. If it returns (it only noted the signal), the wait goes on in
// single-key mode.
void RestoreAndPassOn(int signal) {
    const int savedErrno = errno;
    std::size_t index = 0;
    while (kEndingSignals[index] != signal) {
        ++index;
    }
    if (g_keyWait.active) {
        tcsetattr(g_keyWait.fd, TCSANOW, &g_keyWait.saved);
    }
    sigaction(signal, &g_keyWait.previous[index], nullptr);
    raise(signal);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);

    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    if (SameAction(now, g_keyWait.previous[index])) {
        sigaction(signal, &g_keyWait.own, nullptr);
        if (g_keyWait.active) {
            tcsetattr(g_keyWait.fd, TCSANOW, &g_keyWait.raw);
        }
    }
    errno = savedErrno;
}

void StopWithTerminalRestored(int) {
    if (g_keyWait.active) {
        tcsetattr(g_keyWait.fd, TCSANOW, &g_keyWait.saved);
    }
    std::signal(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
}

void ResumeKeyWait(int) {
    std::signal(SIGTSTP, StopWithTerminalRestored);
    if (g_keyWait.active) {
        tcsetattr(g_keyWait.fd, TCSANOW, &g_keyWait.raw);
    }
}

// Puts the terminal into single-key mode for the lifetime of the object.
class SingleKeyMode {
public:
    explicit SingleKeyMode(int fd) {
        if (tcgetattr(fd, &g_keyWait.saved) != 0) {
            return;
        }
        g_keyWait.fd = fd;
        g_keyWait.raw = g_keyWait.saved;
        g_keyWait.raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        g_keyWait.raw.c_cc[VMIN] = 1;
        g_keyWait.raw.c_cc[VTIME] = 0;
        g_keyWait.own = {};
        g_keyWait.own.sa_handler = RestoreAndPassOn;
        sigemptyset(&g_keyWait.own.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], &g_keyWait.own, &g_keyWait.previous[i]);
        }
        // A stop that was ignored when the program started stays ignored.
        sigaction(SIGTSTP, nullptr, &previousStop_);
        if ((previousStop_.sa_flags & SA_SIGINFO) != 0 || previousStop_.sa_handler != SIG_IGN) {
            struct sigaction stop {};
            stop.sa_handler = StopWithTerminalRestored;
            sigemptyset(&stop.sa_mask);
            sigaction(SIGTSTP, &stop, nullptr);
        }
        struct sigaction resume {};
        resume.sa_handler = ResumeKeyWait;
        sigemptyset(&resume.sa_mask);
        sigaction(SIGCONT, &resume, &previousResume_);
        g_keyWait.active = 1;
        active_ = tcsetattr(fd, TCSANOW, &g_keyWait.raw) == 0;
    }
    ~SingleKeyMode() {
        if (g_keyWait.fd < 0) {
            return;
        }
        tcsetattr(g_keyWait.fd, TCSANOW, &g_keyWait.saved);
        g_keyWait.active = 0;
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
            sigaction(kEndingSignals[i], &g_keyWait.previous[i], nullptr);
        }
        sigaction(SIGTSTP, &previousStop_, nullptr);
        sigaction(SIGCONT, &previousResume_, nullptr);
        g_keyWait.fd = -1;
    }
    SingleKeyMode(const SingleKeyMode&) = delete;
    SingleKeyMode& operator=(const SingleKeyMode&) = delete;

    bool Active() const { return active_; }

    // Reads the rest of an escape sequence that arrives with its first byte.
    void DrainSequence(int fd) {
        termios drain = g_keyWait.raw;
        drain.c_cc[VMIN] = 0;
        drain.c_cc[VTIME] = 1; // a tenth of a second: the bytes of one key come together
        if (tcsetattr(fd, TCSANOW, &drain) != 0) {
            return;
        }
        char byte = 0;
        while (read(fd, &byte, 1) == 1) {
        }
    }

private:
    bool active_ = false;
    struct sigaction previousStop_ {};
    struct sigaction previousResume_ {};
};

bool ReadOneByte(int fd, char& byte) {
    for (;;) {
        const ssize_t got = read(fd, &byte, 1);
        if (got == 1) {
            return true;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return false;
    }
}

} // namespace

StdConsole::StdConsole(int inputFd, int outputFd, int errorFd)
    : inputFd_(inputFd), outputFd_(outputFd), errorFd_(errorFd) {}

StdConsole::~StdConsole() {
    FlushHeld();
}

void StdConsole::WriteOut(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // a closed pipe or a full disk: the program carries on, as DOS would
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void StdConsole::FlushHeld() {
    WriteText(filter_.Flush());
}

void StdConsole::Write(std::string_view text) {
    WriteText(filter_.Filter(text));
}

void StdConsole::WriteText(std::string_view bytes) {
    if (!bytes.empty()) {
        lineOpen_ = bytes.back() != '\n';
    }
    WriteOut(outputFd_, bytes);
}

void StdConsole::Diagnostic(std::string_view line) {
    FlushHeld();
    // On one terminal a note must not run on from the prompt left open before it.
    if (lineOpen_ && isatty(outputFd_) != 0 && isatty(errorFd_) != 0) {
        WriteText("\n");
    }
    std::string text(line);
    text += '\n';
    WriteOut(errorFd_, text);
}

bool StdConsole::WaitKey() {
    FlushHeld();
    char byte = 0;
    if (!isatty(inputFd_)) {
        return ReadOneByte(inputFd_, byte);
    }
    SingleKeyMode mode(inputFd_);
    const bool got = ReadOneByte(inputFd_, byte);
    if (got && mode.Active() && byte == '\x1b') {
        mode.DrainSequence(inputFd_);
    }
    return got;
}

bool StdConsole::OutputIsTerminal() const {
    return isatty(outputFd_) != 0;
}

} // namespace pc
