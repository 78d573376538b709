#include "pc/screen/TerminalSession.h"

#include "pc/errors/ErrorText.h"
#include "pc/exit/ExitGuard.h"
#include "pc/language/Translate.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pc {

namespace {

// Alt and Meta with a key send Esc and the key's character (xterm's modes 1036 and 1039; by
// default xterm sets the eighth bit instead, and Alt+S arrives as the UTF-8 of "ó"). The
// user's own setting is saved first (XTSAVE) and comes back on closing (XTRESTORE); a terminal
// without XTRESTORE is at least left with the modes reset, a terminal without the modes ignores
// all of it.
#define CIPOVAR_META_SENDS_ESCAPE "\x1b[?1036;1039s\x1b[?1036h\x1b[?1039h"
#define CIPOVAR_META_GIVEN_BACK "\x1b[?1036l\x1b[?1039l\x1b[?1036;1039r"

constexpr const char kOpening[] = "\x1b[?1049h"            // alternate screen
                                  "\x1b[?1000h\x1b[?1002h" // mouse: buttons and drags
                                  "\x1b[?1006h"            // mouse: SGR reports (no 223 limit)
                                  "\x1b[?1004h"            // focus in and out reported
    CIPOVAR_META_SENDS_ESCAPE "\x1b="                      // application keypad (gray + and -)
                                  "\x1b[?7l"               // no autowrap: the last column is safe
                                  "\x1b[?25l"              // cursor hidden until placed
                                  "\x1b[0m\x1b[H\x1b[2J";

// Cleared before leaving the alternate screen, so a terminal that has none (the Linux console)
// is not left full of the program's picture. G0 is ASCII again in case a frame's line drawing
// was cut short.
constexpr const char kClosing[] =
    "\x1b[0m\x1b(B\x1b[H\x1b[2J"
    "\x1b[?1004l\x1b[?1006l\x1b[?1002l\x1b[?1000l" CIPOVAR_META_GIVEN_BACK "\x1b>"
    "\x1b[?7h"
    "\x1b[?25h"
    "\x1b[?1049l";

// A screen that stays: only what the drawing needs (no autowrap, so the last column is safe) is
// changed, and given back with the colours and the cursor.
constexpr const char kStayingOpening[] = CIPOVAR_META_SENDS_ESCAPE "\x1b[?7l";
constexpr const char kStayingClosing[] = CIPOVAR_META_GIVEN_BACK "\x1b[?7h\x1b(B\x1b[0m\x1b[?25h";

#undef CIPOVAR_META_SENDS_ESCAPE
#undef CIPOVAR_META_GIVEN_BACK

// Everything the signal handlers need, prepared while no signal can be handled yet.
struct ActiveTerminal {
    std::atomic<bool> active{false};
    std::atomic<bool> raw{false};
    int inFd = -1;
    int outFd = -1;
    termios saved{};
    termios rawSettings{};
    char opening[256]{};
    std::size_t openingLength = 0;
    char closing[512]{};
    std::atomic<std::size_t> closingLength{0};
    int wakePipe[2] = {-1, -1};
    std::atomic<bool> resized{false};
    std::atomic<bool> resumed{false};
};

ActiveTerminal g_terminal;
// The session's own closing sequence, which SetExtraClosing puts its sequence before (not used
// by the handlers).
std::string g_baseClosing;

void WriteAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        data += written;
        length -= static_cast<std::size_t>(written);
    }
}

// Async-signal-safe: write and tcsetattr only.
void LeaveRawMode() {
    if (!g_terminal.raw.exchange(false)) {
        return;
    }
    const int savedErrno = errno;
    WriteAll(g_terminal.outFd, g_terminal.closing, g_terminal.closingLength);
    ::tcsetattr(g_terminal.inFd, TCSADRAIN, &g_terminal.saved);
    errno = savedErrno;
}

void EnterRawMode() {
    const int savedErrno = errno;
    // Marked first: a fatal signal from here on finds something to restore.
    g_terminal.raw = true;
    ::tcsetattr(g_terminal.inFd, TCSADRAIN, &g_terminal.rawSettings);
    WriteAll(g_terminal.outFd, g_terminal.opening, g_terminal.openingLength);
    errno = savedErrno;
}

void Wake() {
    const int savedErrno = errno;
    const char byte = 'w';
    [[maybe_unused]] const ssize_t ignored = ::write(g_terminal.wakePipe[1], &byte, 1);
    errno = savedErrno;
}

// On SIGCONT: the terminal is the program's again. Given back for a stop, it is taken in
// full; held all along (a stop no handler saw, SIGSTOP), its settings are put back anyway,
// since the shell may have set its own meanwhile. Either way the screen is drawn anew.
void TakeAgain() {
    if (!g_terminal.active) {
        return;
    }
    if (g_terminal.raw) {
        const int savedErrno = errno;
        ::tcsetattr(g_terminal.inFd, TCSADRAIN, &g_terminal.rawSettings);
        errno = savedErrno;
    } else {
        EnterRawMode();
    }
    g_terminal.resumed = true;
    Wake();
}

// A signal the program is to notice was noted: the wait for input returns, as after a stop,
// and the program looks at it before it waits again.
void Woken() {
    g_terminal.resumed = true;
    Wake();
}

void OnResize() {
    g_terminal.resized = true;
    Wake();
}

// What the exit guard, the one owner of the signal handlers, does with the terminal.
constexpr ExitGuard::Terminal kSignalHooks{LeaveRawMode, TakeAgain, Woken, OnResize};

TerminalSession::Wakeups TakeWakeupsNow() {
    char drain[64];
    while (::read(g_terminal.wakePipe[0], drain, sizeof drain) > 0) {
    }
    TerminalSession::Wakeups wakeups;
    wakeups.resized = g_terminal.resized.exchange(false);
    wakeups.resumed = g_terminal.resumed.exchange(false);
    return wakeups;
}

// Raw input; Ctrl+C and Ctrl+Z raise their signals only where the options ask for it (the
// other keys that would signal, such as Ctrl+\, go with Ctrl+C).
termios RawSettings(const termios& saved, const SessionOptions& options) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_cflag |= CS8;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
    const bool interrupt = options.ctrlC == CtrlCKey::Interrupt;
    const bool suspend = options.ctrlZ == CtrlZKey::Suspend;
    if (interrupt || suspend) {
        raw.c_lflag |= ISIG;
        if (!interrupt) {
            raw.c_cc[VINTR] = _POSIX_VDISABLE;
            raw.c_cc[VQUIT] = _POSIX_VDISABLE;
        }
        if (!suspend) {
            raw.c_cc[VSUSP] = _POSIX_VDISABLE;
        }
    }
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    return raw;
}

} // namespace

SessionOptions SessionOptions::FullScreen() {
    return {kOpening, kClosing, CtrlCKey::Key, CtrlZKey::Key};
}

SessionOptions SessionOptions::StayingScreen() {
    return {kStayingOpening, kStayingClosing, CtrlCKey::Interrupt, CtrlZKey::Key};
}

SessionOptions SessionOptions::SingleKeys() {
    return {"", "", CtrlCKey::Interrupt, CtrlZKey::Suspend};
}

const char* TerminalSession::OpeningSequence() {
    return kOpening;
}
const char* TerminalSession::ClosingSequence() {
    return kClosing;
}

std::unique_ptr<TerminalSession>
TerminalSession::Start(int inFd, int outFd, const SessionOptions& options, std::string& error) {
    if (g_terminal.active) {
        error = Tr("terminal uz tento program pouziva");
        return nullptr;
    }
    if (::isatty(inFd) == 0 || ::isatty(outFd) == 0) {
        error = Tr("standardni vstup i vystup musi byt terminal");
        return nullptr;
    }
    if (options.opening.size() > sizeof g_terminal.opening ||
        options.closing.size() > sizeof g_terminal.closing) {
        error = Tr("uvodni nebo zaverecna sekvence terminalu je prilis dlouha");
        return nullptr;
    }
    termios saved{};
    if (::tcgetattr(inFd, &saved) != 0) {
        error = Fill(Tr("nemohu precist nastaveni terminalu: {1}"), ErrorText(errno));
        return nullptr;
    }
    if (g_terminal.wakePipe[0] < 0) {
        if (::pipe2(g_terminal.wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            error = Fill(Tr("nemohu vytvorit rouru: {1}"), ErrorText(errno));
            return nullptr;
        }
    }
    g_terminal.inFd = inFd;
    g_terminal.outFd = outFd;
    g_terminal.saved = saved;
    g_terminal.rawSettings = RawSettings(saved, options);
    std::memcpy(g_terminal.opening, options.opening.data(), options.opening.size());
    g_terminal.openingLength = options.opening.size();
    std::memcpy(g_terminal.closing, options.closing.data(), options.closing.size());
    g_terminal.closingLength = options.closing.size();
    g_baseClosing = options.closing;
    TakeWakeupsNow();
    g_terminal.active = true;
    ExitGuard::AttachTerminal(&kSignalHooks);
    EnterRawMode();
    return std::unique_ptr<TerminalSession>(new TerminalSession());
}

TerminalSession::~TerminalSession() {
    Restore();
    ExitGuard::AttachTerminal(nullptr);
    g_terminal.active = false;
}

void TerminalSession::Restore() {
    LeaveRawMode();
}

int TerminalSession::WakeFd() const {
    return g_terminal.wakePipe[0];
}

TerminalSession::Wakeups TerminalSession::TakeWakeups() {
    return TakeWakeupsNow();
}

void TerminalSession::SetExtraClosing(const std::string& sequence) {
    // Written while the handlers may run: build the new text first, then switch the length.
    std::string text = sequence + g_baseClosing;
    if (text.size() > sizeof g_terminal.closing) {
        return;
    }
    g_terminal.closingLength = 0;
    std::memcpy(g_terminal.closing, text.data(), text.size());
    g_terminal.closingLength = text.size();
}

} // namespace pc
