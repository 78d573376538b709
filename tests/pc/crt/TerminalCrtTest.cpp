// The terminal backend on a pseudo-terminal: what it draws, how it reads keys, and that the
// terminal's settings come back.
#include "pc/crt/TerminalCrt.h"

#include "pc/clock/RealClock.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

class PseudoTerminal {
public:
    PseudoTerminal() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
            return;
        }
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
    }
    ~PseudoTerminal() {
        if (slave_ >= 0) {
            ::close(slave_);
        }
        if (master_ >= 0) {
            ::close(master_);
        }
    }
    bool Ok() const { return slave_ >= 0; }
    int Slave() const { return slave_; }
    void Type(const std::string& bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Everything the program has drawn so far.
    std::string Drawn() const {
        std::string out;
        char buffer[4096];
        pollfd fd{master_, POLLIN, 0};
        while (::poll(&fd, 1, 0) > 0) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            out.append(buffer, static_cast<std::size_t>(n));
        }
        return out;
    }

private:
    int master_ = -1;
    int slave_ = -1;
};

// The terminal of the tests: sixteen colours, as xterm and tmux have them.
std::unique_ptr<pc::TerminalCrt> OpenCrt(const PseudoTerminal& pty,
                                         pc::ColourMode colours = pc::ColourMode::Ansi16) {
    pc::TerminalOptions options;
    options.colours = colours;
    std::string error;
    static pc::RealClock clock;
    auto crt = pc::TerminalCrt::Open(pty.Slave(), pty.Slave(), options, clock, error);
    EXPECT_TRUE(crt) << error;
    return crt;
}

TEST(TerminalCrtTest, DrawsTextWithPcColoursAndBlink) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const auto terminal = OpenCrt(pty);
    ASSERT_TRUE(terminal);
    pc::TerminalCrt& crt = *terminal;
    crt.HideCursor();
    crt.GotoXY(3, 2);
    crt.TextColor(0x84);
    crt.Write("Zapni\a");
    crt.Flush();
    const std::string drawn = pty.Drawn();
    // Red on black, blinking, in row 2 column 3.
    EXPECT_NE(drawn.find("\x1b[2;3H\x1b[0;31;40;5mZapni"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find('\a'), std::string::npos);
    EXPECT_NE(drawn.find("\x1b[?25l"), std::string::npos);
    crt.Write("!");
    crt.Flush();
    const std::string second = pty.Drawn();
    EXPECT_EQ(second.find("Zapni"), std::string::npos) << "only changed cells are sent again";
    // The terminal's cursor and colours are where "Zapni" left them: the cell needs no more.
    EXPECT_EQ(second, "!");
}

TEST(TerminalCrtTest, ReadsKeysInRawModeAndRestoresTheTerminal) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    termios before{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
    {
        const auto terminal = OpenCrt(pty);
        ASSERT_TRUE(terminal);
        pc::TerminalCrt& crt = *terminal;
        termios during{};
        ASSERT_EQ(tcgetattr(pty.Slave(), &during), 0);
        EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
        EXPECT_NE(during.c_lflag & ISIG, 0u) << "Ctrl+C must still raise SIGINT";
        EXPECT_EQ(during.c_cc[VSUSP], _POSIX_VDISABLE) << "Ctrl+Z must not stop the program";
        // An arrow key has no character; Esc followed at once by a letter is Esc, then the
        // letter; Enter and Backspace as a PC gives them.
        pty.Type("\x1b[A"
                 "\x1b"
                 "x"
                 "\r"
                 "\x7f"
                 "7");
        EXPECT_EQ(crt.ReadKey(), pc::kKeyExtended);
        EXPECT_EQ(crt.ReadKey(), pc::kKeyEsc);
        EXPECT_EQ(crt.ReadKey(), 'x');
        EXPECT_EQ(crt.ReadKey(), pc::kKeyEnter);
        EXPECT_EQ(crt.ReadKey(), pc::kKeyBackspace);
        EXPECT_EQ(crt.ReadKey(), '7');
        crt.HideCursor();
    }
    termios after{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_cc[VSUSP], before.c_cc[VSUSP]);
    const std::string drawn = pty.Drawn();
    EXPECT_EQ(drawn.substr(drawn.size() - 10), "\x1b[0m\x1b[?25h") << "colours and cursor back";
}

// The framework's colour handling: without colours (NO_COLOR, a monochrome terminal) the PC
// attributes become bold, underline and reverse, and the text stays readable.
TEST(TerminalCrtTest, MonochromeTerminalGetsAttributesInsteadOfColours) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.Ok());
    const auto terminal = OpenCrt(pty, pc::ColourMode::Monochrome);
    ASSERT_TRUE(terminal);
    terminal->Write("Soubor");
    terminal->GotoXY(1, 2);
    terminal->SetTextAttribute(0x70); // black on light grey: a menu bar
    terminal->Write("Menu");
    terminal->Flush();
    const std::string drawn = pty.Drawn();
    EXPECT_NE(drawn.find("\x1b[0;7mMenu"), std::string::npos) << drawn;
    EXPECT_EQ(drawn.find("\x1b[0;30"), std::string::npos) << "no colour sequences";
}

} // namespace
