#include "pc/screen/TerminalSession.h"

#include "pc/exit/ExitGuard.h"
#include "pc/screen/PtyFixture.h"
#include "support/PollUntil.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

using screen_test::Pty;
using screen_test::SameSettings;

TEST(TerminalSession, RawWhileActiveAndRestoredAfter) {
    Pty pty;
    const termios before = pty.Settings();
    std::string error;
    {
        auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), error);
        ASSERT_TRUE(session) << error;
        const termios raw = pty.Settings();
        EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG), 0u);
        EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u);
        EXPECT_EQ(pty.Output(), pc::TerminalSession::OpeningSequence());
        std::string second;
        EXPECT_FALSE(pc::TerminalSession::Start(pty.Slave(), pty.Slave(), second));
        EXPECT_FALSE(second.empty());
    }
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    EXPECT_EQ(pty.Output(), pc::TerminalSession::ClosingSequence());
}

TEST(TerminalSession, RefusesWhatIsNoTerminal) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::string error;
    EXPECT_FALSE(pc::TerminalSession::Start(pipeFds[0], pipeFds[1], error));
    EXPECT_NE(error.find("terminal"), std::string::npos);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(TerminalSession, ExtraClosingComesBeforeTheClosingSequence) {
    Pty pty;
    std::string error;
    auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), error);
    ASSERT_TRUE(session) << error;
    pty.Output();
    session->SetExtraClosing("\x1b[8;25;80t");
    session->Restore();
    EXPECT_EQ(pty.Output(), std::string("\x1b[8;25;80t") + pc::TerminalSession::ClosingSequence());
    session->Restore(); // twice changes nothing
    EXPECT_EQ(pty.Output(), "");
}

// Every way a program can end leaves the terminal as it found it.
TEST(TerminalSession, RestoredOnEveryWayOut) {
    struct Way {
        const char* name;
        std::function<void()> die;
        int signal;   // expected terminating signal, or 0
        int exitCode; // expected exit code when not by a signal; -1: any failing exit will do
    };
    const Way ways[] = {
        {"SIGTERM", [] { ::raise(SIGTERM); }, SIGTERM, 0},
        {"SIGHUP", [] { ::raise(SIGHUP); }, SIGHUP, 0},
        {"SIGINT", [] { ::raise(SIGINT); }, SIGINT, 0},
        {"abort", [] { std::abort(); }, SIGABRT, 0},
        // A sanitizer's handler may take over a crash and exit instead of dying by it.
        {"crash (SIGSEGV)", [] { ::raise(SIGSEGV); }, SIGSEGV, -1},
        {"exit without destructors", [] { std::exit(3); }, 0, 3},
        {"uncaught exception", [] { throw std::runtime_error("boom"); }, SIGABRT, 0},
    };
    for (const Way& way : ways) {
        Pty pty;
        const termios before = pty.Settings();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            pc::ExitGuard guard; // the program's signal handlers
            std::string error;
            auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), error);
            if (!session) {
                ::_exit(99);
            }
            const int devNull = ::open("/dev/null", O_WRONLY);
            ::dup2(devNull, STDERR_FILENO); // the runtime's last words are not the test's
            // noexcept: an exception must reach std::terminate, not the test framework.
            [&way]() noexcept { way.die(); }();
            ::_exit(98);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (way.exitCode == -1 && WIFEXITED(status)) {
            EXPECT_NE(WEXITSTATUS(status), 0) << way.name;
            EXPECT_NE(WEXITSTATUS(status), 98) << way.name;
        } else if (way.signal != 0) {
            ASSERT_TRUE(WIFSIGNALED(status)) << way.name << " status " << status;
            EXPECT_EQ(WTERMSIG(status), way.signal) << way.name;
        } else {
            ASSERT_TRUE(WIFEXITED(status)) << way.name;
            EXPECT_EQ(WEXITSTATUS(status), way.exitCode) << way.name;
        }
        EXPECT_TRUE(SameSettings(pty.Settings(), before)) << way.name;
        const std::string output = pty.Output();
        EXPECT_EQ(output.rfind(pc::TerminalSession::OpeningSequence(), 0), 0u) << way.name;
        EXPECT_NE(output.find(pc::TerminalSession::ClosingSequence()), std::string::npos)
            << way.name;
    }
}

} // namespace

namespace {

// Forks a child that, after `before` (a process group or session of its own), holds a session
// on the pty under the program's exit guard and runs `body`; when body returns the child waits
// to be ended.
template <typename Before, typename Body>
pid_t ChildHoldingTheTerminal(const Pty& pty, pc::ExitGuard::Ending ending, Before before,
                              Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        before();
        pc::ExitGuard guard(ending);
        std::string error;
        auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), error);
        if (!session) {
            ::_exit(99);
        }
        body(guard, session);
        for (;;) {
            ::pause();
        }
    }
    return child;
}

// The kernel drops a stop signal to an orphaned process group, which is what a test run from a
// script with no terminal may be in; a group of its own, whose parent (this test) sits in the
// same session, never is.
void GroupOfItsOwn() {
    ::setpgid(0, 0);
}

using Session = std::unique_ptr<pc::TerminalSession>;

// Stopped from outside (kill -TSTP), the program hands the shell a cooked terminal, and takes
// it back in raw mode when continued.
TEST(TerminalSession, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    Pty pty;
    const termios before = pty.Settings();
    const pid_t child = ChildHoldingTheTerminal(pty, pc::ExitGuard::Ending::AtOnce, GroupOfItsOwn,
                                                [](pc::ExitGuard&, Session&) { ::raise(SIGTSTP); });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    const std::string opening = pc::TerminalSession::OpeningSequence();
    EXPECT_EQ(pty.Output(), opening + pc::TerminalSession::ClosingSequence());

    ASSERT_EQ(::kill(child, SIGCONT), 0);
    // The child writes the opening sequence again once it has the terminal back.
    EXPECT_EQ(pty.ReadAtLeast(opening.size()), opening);
    EXPECT_EQ(pty.Settings().c_lflag & (ECHO | ICANON), 0u);

    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
}

// The three ways of holding a terminal differ only in what they send and in what Ctrl+C and
// Ctrl+Z do; each gives the settings back as they were.
TEST(TerminalSession, OptionsChooseTheSequencesAndWhatCtrlCAndCtrlZDo) {
    const struct {
        const char* name;
        pc::SessionOptions options;
        bool ctrlCSignals;
        bool ctrlZSignals;
        bool screen; // a screen that reads Alt keys
    } cases[] = {
        {"full screen", pc::SessionOptions::FullScreen(), false, false, true},
        {"staying screen", pc::SessionOptions::StayingScreen(), true, false, true},
        {"single keys", pc::SessionOptions::SingleKeys(), true, true, false},
    };
    for (const auto& c : cases) {
        Pty pty;
        const termios before = pty.Settings();
        std::string error;
        {
            auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), c.options, error);
            ASSERT_TRUE(session) << c.name << ": " << error;
            const termios raw = pty.Settings();
            EXPECT_EQ(raw.c_lflag & (ECHO | ICANON), 0u) << c.name;
            EXPECT_EQ(raw.c_iflag & (ICRNL | IXON), 0u) << c.name;
            const bool signals = (raw.c_lflag & ISIG) != 0;
            EXPECT_EQ(signals && raw.c_cc[VINTR] != _POSIX_VDISABLE, c.ctrlCSignals) << c.name;
            EXPECT_EQ(signals && raw.c_cc[VSUSP] != _POSIX_VDISABLE, c.ctrlZSignals) << c.name;
            EXPECT_EQ(pty.Output(), c.options.opening) << c.name;
        }
        if (c.screen) {
            // Alt sends Esc while the program runs; the user's own setting is saved before and
            // restored after (xterm), or at least reset where the terminal cannot restore it.
            const std::string& opening = c.options.opening;
            const std::string& closing = c.options.closing;
            EXPECT_LT(opening.find("\x1b[?1036;1039s"), opening.find("\x1b[?1036h\x1b[?1039h"))
                << c.name;
            EXPECT_LT(closing.find("\x1b[?1036l\x1b[?1039l"), closing.find("\x1b[?1036;1039r"))
                << c.name;
            EXPECT_NE(closing.find("\x1b[?1036;1039r"), std::string::npos) << c.name;
        }
        EXPECT_TRUE(SameSettings(pty.Settings(), before)) << c.name;
        EXPECT_EQ(pty.Output(), c.options.closing) << c.name;
    }
}

// A signal that the program ends by in order (it powers a chip down first) is only noted: the
// terminal stays the program's, its wait is woken, and the terminal is given back once, at the
// end, before the program ends by the signal.
TEST(TerminalSession, ASignalTheProgramEndsByInOrderLeavesItTheTerminalUntilTheEnd) {
    Pty pty;
    const termios before = pty.Settings();
    const pid_t child = ChildHoldingTheTerminal(
        pty, pc::ExitGuard::Ending::InOrder, [] {},
        [&pty](pc::ExitGuard& guard, Session& session) {
            ::raise(SIGTERM);
            const bool raw = (pty.Settings().c_lflag & ICANON) == 0;
            const bool woken = session->TakeWakeups().resumed;
            if (!raw || !woken || pc::ExitGuard::NotedSignal() != SIGTERM) {
                ::_exit(10 + (raw ? 0 : 1) + (woken ? 0 : 2));
            }
            session.reset();
            guard.EndBySignal(SIGTERM);
        });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "11: given back at once, 12: not woken; " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    EXPECT_EQ(pty.Output(), std::string(pc::TerminalSession::OpeningSequence()) +
                                pc::TerminalSession::ClosingSequence());
}

// Where no shell could continue the program (an orphaned process group: a session of its own,
// as under `tmux new-session` or `setsid`), the kernel drops a stop, so the terminal is not
// given back for it: the program goes on with the terminal it needs.
TEST(TerminalSession, AStopThatCannotHappenLeavesTheTerminalAsTheProgramNeedsIt) {
    Pty pty;
    const pid_t child = ChildHoldingTheTerminal(
        pty, pc::ExitGuard::Ending::AtOnce, [] { ::setsid(); },
        [&pty](pc::ExitGuard&, Session& session) {
            ::raise(SIGTSTP);
            const bool raw = (pty.Settings().c_lflag & (ICANON | ECHO)) == 0;
            session.reset();
            ::_exit(raw ? 0 : 1);
        });
    ASSERT_GE(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFEXITED(status)) << "stopped where no one could continue it: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the terminal was given back for a stop that never came";
    EXPECT_EQ(pty.Output(), std::string(pc::TerminalSession::OpeningSequence()) +
                                pc::TerminalSession::ClosingSequence());
}

// SIGSTOP cannot be seen, and the shell may put its own settings on the terminal while the
// program is stopped: SIGCONT takes the terminal again all the same.
TEST(TerminalSession, ContinueTakesTheTerminalAgainAfterAStopNoHandlerSaw) {
    Pty pty;
    const termios before = pty.Settings();
    const pid_t child = ChildHoldingTheTerminal(pty, pc::ExitGuard::Ending::AtOnce, GroupOfItsOwn,
                                                [](pc::ExitGuard&, Session&) {});
    ASSERT_GE(child, 0);
    const std::string opening = pc::TerminalSession::OpeningSequence();
    ASSERT_EQ(pty.ReadAtLeast(opening.size()), opening);
    ASSERT_EQ(::kill(child, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;
    ::tcsetattr(pty.Slave(), TCSANOW, &before); // what a shell does with a stopped job's terminal
    ASSERT_EQ(::kill(child, SIGCONT), 0);
    const bool raw = test_support::PollUntil(test_support::Within(std::chrono::seconds(10)), [&] {
        return (pty.Settings().c_lflag & (ECHO | ICANON)) == 0;
    });
    EXPECT_TRUE(raw) << "the terminal was not taken again";
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
}

} // namespace
