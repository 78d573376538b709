#include "pc/screen/TerminalSession.h"

#include "pc/screen/PtyFixture.h"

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

// Stopped from outside (kill -TSTP), the program hands the shell a cooked terminal, and takes
// it back in raw mode when continued.
TEST(TerminalSession, StopGivesTheTerminalBackAndContinueTakesItAgain) {
    Pty pty;
    const termios before = pty.Settings();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The kernel drops a stop signal to an orphaned process group, which is what a test
        // run from a script with no terminal may be in; a group of its own, whose parent (this
        // test) sits in the same session, never is.
        ::setpgid(0, 0);
        std::string error;
        auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), error);
        if (!session) {
            ::_exit(99);
        }
        ::raise(SIGTSTP);
        // Continued: wait to be ended.
        for (;;) {
            ::pause();
        }
    }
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

volatile sig_atomic_t g_noted = 0;

// A program that ends in order after a signal notes it in a handler of its own: the handler
// runs with the terminal given back, and the program then has it again, told to redraw.
TEST(TerminalSession, SignalTheProgramHandlesFindsTheTerminalGivenBackAndTakenAgain) {
    Pty pty;
    const termios before = pty.Settings();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct sigaction note {};
        note.sa_handler = [](int) {
            termios now{};
            ::tcgetattr(STDIN_FILENO, &now);
            g_noted = (now.c_lflag & ICANON) != 0 ? 1 : 2;
        };
        sigemptyset(&note.sa_mask);
        ::sigaction(SIGTERM, &note, nullptr);
        ::dup2(pty.Slave(), STDIN_FILENO);
        std::string error;
        auto session = pc::TerminalSession::Start(pty.Slave(), pty.Slave(), error);
        if (!session) {
            ::_exit(99);
        }
        ::raise(SIGTERM);
        const bool raw = (pty.Settings().c_lflag & ICANON) == 0;
        const bool redraw = session->TakeWakeups().resumed;
        session.reset();
        ::_exit(g_noted == 1 && raw && redraw ? 0 : 10 + g_noted + (raw ? 0 : 4));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1x: the handler saw the raw terminal, 1x+4: not taken again";
    EXPECT_TRUE(SameSettings(pty.Settings(), before));
    const std::string opening = pc::TerminalSession::OpeningSequence();
    const std::string closing = pc::TerminalSession::ClosingSequence();
    EXPECT_EQ(pty.Output(), opening + closing + opening + closing);
}

} // namespace
