#include "pc/console/DiagnosticRelay.h"
#include "pc/console/LineBreakFilter.h"
#include "pc/console/MemoryConsole.h"
#include "pc/console/StandardDescriptors.h"
#include "pc/console/StdConsole.h"
#include "pc/exit/ExitGuard.h"

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

TEST(LineBreakFilter, DosLineEndsBecomeOneLineBreak) {
    struct Case {
        std::vector<const char*> pieces;
        const char* expected;
    };
    const Case cases[] = {
        {{"a\r\nb"}, "a\nb"},
        {{"a\n\rb"}, "a\nb"},
        {{"a\nb"}, "a\nb"},
        {{"\n\rline\r\n"}, "\nline\n"},
        {{"a\r\n\n\rb"}, "a\n\nb"}, // two line ends, two breaks
        {{"a\n\nb"}, "a\n\nb"},
        {{"a\r", "\nb"}, "a\nb"}, // a pair split between two writes
        {{"a\n", "\rb"}, "a\nb"},
        {{"50%\r60%"}, "50%\r60%"}, // a lone CR returns to the line
                                    // start
        {{"x\r\ry"}, "x\r\ry"},
        {{"end\r"}, "end\r"}, // held back, then flushed
        {{"\r\n\r\n"}, "\n\n"},
    };
    for (const Case& c : cases) {
        pc::LineBreakFilter filter;
        std::string out;
        std::string in;
        for (const char* piece : c.pieces) {
            out += filter.Filter(piece);
            in += piece;
        }
        out += filter.Flush();
        EXPECT_EQ(out, c.expected) << testing::PrintToString(in);
    }
}

TEST(MemoryConsole, ScriptedKeysRunOutAndWaitsAreRecorded) {
    pc::MemoryConsole console(1);
    console.Write("first");
    EXPECT_TRUE(console.WaitKey());
    console.WriteLine("\n\rsecond");
    EXPECT_FALSE(console.WaitKey());
    console.Diagnostic("board: simulated");
    EXPECT_EQ(console.Output(), "first\nsecond\n");
    EXPECT_EQ(console.KeyWaitPositions(), (std::vector<std::size_t>{5, 13}));
    EXPECT_EQ(console.Diagnostics(), (std::vector<std::string>{"board: simulated"}));
}

std::string Drain(int fd) {
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// While a full-screen program holds the terminal its diagnostics wait; output and keys go
// through all along.
TEST(DiagnosticRelay, KeepsLinesWhileAskedAndPassesThemInTheirOrder) {
    pc::MemoryConsole below(1);
    pc::DiagnosticRelay relay(below);
    relay.Diagnostic("before");
    relay.KeepLines();
    relay.Diagnostic("one");
    relay.Diagnostic("two");
    relay.Write("text");
    EXPECT_TRUE(relay.WaitKey());
    EXPECT_EQ(below.Diagnostics(), std::vector<std::string>{"before"});
    EXPECT_EQ(relay.TakeLines(), (std::vector<std::string>{"one", "two"}));
    relay.Diagnostic("three");
    relay.PassLines();
    relay.Diagnostic("after");
    EXPECT_EQ(below.Diagnostics(), (std::vector<std::string>{"before", "three", "after"}));
    EXPECT_TRUE(relay.TakeLines().empty());
    EXPECT_EQ(below.Output(), "text");
}

TEST(StdConsole, PipesGetFilteredTextAndOneByteKeys) {
    int input[2], output[2], error[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(error), 0);
    ASSERT_EQ(write(input[1], "ab", 2), 2);
    close(input[1]);
    {
        pc::StdConsole console(input[0], output[1], error[1]);
        EXPECT_FALSE(console.OutputIsTerminal());
        console.Write("\n\rZapnete...");
        EXPECT_TRUE(console.WaitKey());
        console.WriteLine(" 1");
        EXPECT_TRUE(console.WaitKey());
        console.Diagnostic("cipovar: simulated board");
        // End of input: no wait, the caller learns that no key will come.
        EXPECT_FALSE(console.WaitKey());
        console.Write("tail\r");
    }
    close(output[1]);
    close(error[1]);
    EXPECT_EQ(Drain(output[0]), "\nZapnete... 1\ntail\r");
    EXPECT_EQ(Drain(error[0]), "cipovar: simulated board\n");
    close(input[0]);
    close(output[0]);
    close(error[0]);
}

TEST(StdConsole, OutsideUtf8TheGlyphsGoAsAscii) {
    struct Case {
        pc::TerminalCharset charset;
        const char* expected;
    };
    // The banner's half blocks, a frame, a Czech letter, and a byte of some other character set
    // (a file name typed in Latin-2), which is the user's and passes as it is.
    const char* text = "AT89C2051\u2584 \u2554\u2550\u2557 \u010Dip \xE8ip";
    const Case cases[] = {
        {pc::TerminalCharset::Utf8, "AT89C2051\u2584 \u2554\u2550\u2557 \u010Dip \xE8ip\n"},
        {pc::TerminalCharset::Ascii, "AT89C2051  +-+ cip \xE8ip\n"},
    };
    for (const Case& c : cases) {
        int output[2];
        ASSERT_EQ(pipe(output), 0);
        {
            pc::StdConsole console(-1, output[1], -1, c.charset);
            console.WriteLine(text);
        }
        close(output[1]);
        EXPECT_EQ(Drain(output[0]), c.expected);
        close(output[0]);
    }
}

// A pseudo terminal: the console reads its keys from the terminal side.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            terminal_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        }
    }
    ~PseudoTerminal() {
        if (terminal_ >= 0) {
            close(terminal_);
        }
        if (master_ >= 0) {
            close(master_);
        }
    }
    bool Ok() const { return terminal_ >= 0; }
    int Master() const { return master_; }
    int Terminal() const { return terminal_; }
    termios Settings() const {
        termios t{};
        tcgetattr(terminal_, &t);
        return t;
    }
    // Everything written to the terminal so far.
    std::string Shown() const {
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        return Drain(master_);
    }

private:
    int master_ = -1;
    int terminal_ = -1;
};

bool SameLocalModes(const termios& a, const termios& b) {
    return a.c_lflag == b.c_lflag && a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VTIME] == b.c_cc[VTIME];
}

// Starts a child that runs `body` (which waits for one key on the pseudo terminal) and returns
// once the child has switched the terminal to single keys. The child's alarm ends it if the key
// never arrives.
pid_t StartKeyWait(const PseudoTerminal& pty, const std::function<int(pc::StdConsole&)>& body) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        const int devnull = open("/dev/null", O_WRONLY);
        pc::StdConsole console(pty.Terminal(), devnull, devnull);
        _exit(body(console));
    }
    bool switched = false;
    for (int i = 0; i < 5000000 && !switched && child > 0; ++i) {
        switched = (pty.Settings().c_lflag & ICANON) == 0;
        if (!switched) {
            sched_yield();
        }
    }
    return switched ? child : -1;
}

// Ends with status 0 when it got a key.
pid_t StartKeyWait(const PseudoTerminal& pty) {
    return StartKeyWait(pty, [](pc::StdConsole& console) { return console.WaitKey() ? 0 : 1; });
}

TEST(StdConsole, ANoteOnTheSameTerminalStartsALineOfItsOwn) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    {
        pc::StdConsole console(pty.Terminal(), pty.Terminal(), pty.Terminal());
        console.Write("\nZapnete programator a stisknete libovolnou klavesu...");
        console.Diagnostic("LPT1 (0x378): pracuji se SIMULOVANYM programatorem.");
        console.WriteLine("done");
        console.Diagnostic("a note after a whole line");
    }
    const std::string shown = pty.Shown();
    EXPECT_EQ(shown, "\r\nZapnete programator a stisknete libovolnou klavesu...\r\n"
                     "LPT1 (0x378): pracuji se SIMULOVANYM programatorem.\r\ndone\r\n"
                     "a note after a whole line\r\n");
}

TEST(StdConsole, ALongNoteOnATerminalBreaksAtBlanksNotInAWord) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    winsize size{};
    size.ws_row = 30;
    size.ws_col = 40;
    ASSERT_EQ(ioctl(pty.Terminal(), TIOCSWINSZ, &size), 0);
    {
        pc::StdConsole console(pty.Terminal(), pty.Terminal(), pty.Terminal());
        console.Diagnostic("LPT2 (0x278), /dev/parport1: zabrani portu (PPCLAIM) selhalo, port "
                           "drzi jiny ovladac.");
        console.Diagnostic("");
    }
    const std::string shown = pty.Shown();
    // One column is left free: a terminal that wraps at its edge would add a line of its own.
    EXPECT_EQ(shown, "LPT2 (0x278), /dev/parport1: zabrani\r\n"
                     "portu (PPCLAIM) selhalo, port drzi jiny\r\n"
                     "ovladac.\r\n\r\n");
}

TEST(StdConsole, TerminalKeyNeedsNoEnterAndIsNotEchoed) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const termios before = pty.Settings();
    ASSERT_NE(before.c_lflag & ICANON, 0u);
    const pid_t child = StartKeyWait(pty);
    ASSERT_GT(child, 0);
    ASSERT_EQ(write(pty.Master(), "k", 1), 1); // no Enter follows
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SameLocalModes(pty.Settings(), before));
    const int flags = fcntl(pty.Master(), F_GETFL);
    fcntl(pty.Master(), F_SETFL, flags | O_NONBLOCK);
    char echoed = 0;
    EXPECT_EQ(read(pty.Master(), &echoed, 1), -1) << "the key was echoed";
}

// The program's exit guard leaves the board idle when a signal ends it; a key wait must not
// bypass it. Deferred, the guard only notes the signal: the wait goes on, and the signal takes
// its course when the operation that deferred it is done.
TEST(StdConsole, SignalDuringKeyWaitRestoresTheTerminalAndReachesTheExitGuard) {
    const struct {
        int signal;
        bool deferred;
        const char* expected; // G: the guard's action ran; K: the key came with the signal noted
    } cases[] = {
        {SIGINT, false, "G"},
        {SIGTERM, false, "G"},
        {SIGHUP, false, "G"},
        {SIGTERM, true, "KG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " deferred " << c.deferred);
        PseudoTerminal pty;
        ASSERT_TRUE(pty.Ok());
        const termios before = pty.Settings();
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = StartKeyWait(pty, [&](pc::StdConsole& console) {
            close(report[0]);
            pc::ExitGuard guard;
            const pc::ExitGuard::Registration idle =
                guard.Add([&] { (void)!write(report[1], "G", 1); });
            std::optional<pc::ExitGuard::Deferral> deferral;
            if (c.deferred) {
                deferral = guard.Defer();
            }
            if (console.WaitKey() && pc::ExitGuard::InterruptPending()) {
                (void)!write(report[1], "K", 1);
            }
            deferral.reset();
            return 3;
        });
        close(report[1]);
        ASSERT_GT(child, 0);
        kill(child, c.signal);
        // Sent after the signal is pending: it reaches the wait only if the wait goes on.
        ASSERT_EQ(write(pty.Master(), "k", 1), 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << status;
        EXPECT_EQ(Drain(report[0]), c.expected);
        close(report[0]);
        EXPECT_TRUE(SameLocalModes(pty.Settings(), before));
    }
}

} // namespace

namespace {

// In a child with some of descriptors 0, 1, 2 closed: each closed one is /dev/null afterwards,
// each open one is left as it was, and a file opened next gets a number above 2.
TEST(StandardDescriptors, EveryClosedOneIsFilledWithTheNullDevice) {
    struct stat null {};
    ASSERT_EQ(stat("/dev/null", &null), 0);
    for (const std::vector<int>& closed :
         std::vector<std::vector<int>>{{1, 2}, {0}, {0, 1, 2}, {2}, {}}) {
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t child = fork();
        if (child == 0) {
            // The report goes through a descriptor above 2, so that closing leaves room.
            const int out = fcntl(report[1], F_DUPFD, 10);
            close(report[0]);
            close(report[1]);
            const int kept = open("/dev/zero", O_RDONLY);
            dup2(kept, 0);
            dup2(kept, 1);
            dup2(kept, 2);
            close(kept);
            for (const int fd : closed) {
                close(fd);
            }
            char said[4] = {'-', '-', '-', '-'};
            if (pc::FillClosedStandardDescriptors()) {
                for (int fd = 0; fd <= 2; ++fd) {
                    struct stat now {};
                    said[fd] = fstat(fd, &now) != 0 ? 'x' : now.st_rdev == null.st_rdev ? 'n' : 'z';
                }
                const int next = open("/dev/null", O_RDONLY);
                said[3] = next > 2 ? '>' : '<';
            }
            _exit(write(out, said, 4) == 4 ? 0 : 1);
        }
        close(report[1]);
        char said[5] = {};
        EXPECT_EQ(read(report[0], said, 4), 4);
        close(report[0]);
        int status = 0;
        waitpid(child, &status, 0);
        std::string expected = "zzz>";
        for (const int fd : closed) {
            expected[static_cast<std::size_t>(fd)] = 'n';
        }
        EXPECT_EQ(std::string(said), expected) << closed.size();
    }
}

} // namespace
