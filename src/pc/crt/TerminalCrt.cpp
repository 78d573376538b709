#include "pc/crt/TerminalCrt.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace pc {
namespace {

// What the signal handler needs, kept where it can reach it without locks or allocation.
struct SavedTerminal {
    volatile bool active = false;
    int inputFd = 0;
    int outputFd = 1;
    bool haveSettings = false;
    termios settings{};
};
SavedTerminal saved;

constexpr char kResetSequence[] = "\x1b[0m\x1b[?25h";

void RestoreSaved() {
    if (!saved.active) {
        return;
    }
    saved.active = false;
    const ssize_t ignored = ::write(saved.outputFd, kResetSequence, sizeof kResetSequence - 1);
    (void)ignored;
    if (saved.haveSettings) {
        ::tcsetattr(saved.inputFd, TCSAFLUSH, &saved.settings);
    }
}

void RestoreAtExit() {
    RestoreSaved();
}

// PC colour numbers in ANSI order.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(std::uint8_t attribute) {
    const int foreground = attribute & 0x07;
    const bool bright = (attribute & 0x08) != 0;
    const int background = (attribute >> 4) & 0x07;
    std::string sgr = "\x1b[0;";
    sgr += std::to_string((bright ? 90 : 30) + kAnsiColour[foreground]);
    sgr += ';';
    sgr += std::to_string(40 + kAnsiColour[background]);
    if (attribute & 0x80) {
        sgr += ";5";
    }
    sgr += 'm';
    return sgr;
}

char Printable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7F ? c : '?';
}

} // namespace

TerminalCrt::TerminalCrt(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {
    saved.inputFd = inputFd;
    saved.outputFd = outputFd;
    saved.haveSettings = false;
    termios settings{};
    if (::isatty(inputFd) && ::tcgetattr(inputFd, &settings) == 0) {
        inputIsTerminal_ = true;
        saved.settings = settings;
        saved.haveSettings = true;
        // Keys one by one without echo; Ctrl+C still raises SIGINT so the program can end
        // in order. Ctrl+Z is only a key: a program stopped by it would keep the chip powered
        // and come back to a terminal that is neither in its mode nor showing its screen.
        settings.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
        settings.c_iflag &= static_cast<tcflag_t>(~(ICRNL | IXON));
        settings.c_cc[VMIN] = 1;
        settings.c_cc[VTIME] = 0;
        settings.c_cc[VSUSP] = _POSIX_VDISABLE;
        ::tcsetattr(inputFd, TCSAFLUSH, &settings);
    }
    saved.active = true;
    static const bool registered = [] { return std::atexit(RestoreAtExit) == 0; }();
    (void)registered;
}

TerminalCrt::~TerminalCrt() {
    Restore();
}

void TerminalCrt::Restore() {
    Flush();
    RestoreSaved();
}

void TerminalCrt::RestoreAfterSignal() {
    RestoreSaved();
}

void TerminalCrt::Changed() {
    // Showing every single change would make long runs crawl on a terminal; a few dozen frames
    // a second read the same, and every key wait shows the whole screen.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ >= std::chrono::milliseconds(20)) {
        Flush();
    }
}

void TerminalCrt::Flush() {
    lastFlush_ = std::chrono::steady_clock::now();
    std::string out;
    const Screen& cells = Cells();
    int lastAttribute = -1;
    for (int row = 0; row < kCrtRows; ++row) {
        int column = 0;
        while (column < kCrtColumns) {
            if (!firstFlush_ && cells[row][column] == shown_[row][column]) {
                ++column;
                continue;
            }
            out += "\x1b[" + std::to_string(row + 1) + ';' + std::to_string(column + 1) + 'H';
            for (;
                 column < kCrtColumns && (firstFlush_ || cells[row][column] != shown_[row][column]);
                 ++column) {
                const CrtCell cell = cells[row][column];
                if (cell.attribute != lastAttribute) {
                    out += Sgr(cell.attribute);
                    lastAttribute = cell.attribute;
                }
                out += Printable(cell.glyph);
                shown_[row][column] = cell;
            }
        }
    }
    firstFlush_ = false;
    if (pendingBells_ > 0) {
        out += '\a';
        pendingBells_ = 0;
    }
    out += "\x1b[" + std::to_string(CursorRow()) + ';' + std::to_string(CursorColumn()) + 'H';
    if (CursorVisible() != shownCursorVisible_) {
        out += CursorVisible() ? "\x1b[?25h" : "\x1b[?25l";
        shownCursorVisible_ = CursorVisible();
    }
    Emit(out);
}

void TerminalCrt::Emit(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size() && outputError_ == 0) {
        const ssize_t n = ::write(outputFd_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            outputError_ = errno;
        }
    }
}

// One byte of input; kEndOfInput at its end, kInterrupted when a signal arrived, -3 when
// timeoutMillis (>= 0) passed without a byte.
int TerminalCrt::ReadByte(int timeoutMillis) {
    if (timeoutMillis >= 0) {
        pollfd fd{inputFd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, timeoutMillis);
        if (ready == 0) {
            return -3;
        }
        if (ready < 0) {
            return errno == EINTR ? kInterrupted : kEndOfInput;
        }
    }
    unsigned char byte = 0;
    const ssize_t n = ::read(inputFd_, &byte, 1);
    if (n == 1) {
        return byte;
    }
    if (n < 0 && errno == EINTR) {
        return kInterrupted;
    }
    return kEndOfInput;
}

int TerminalCrt::NextKey() {
    if (pendingKey_ >= 0) {
        const int key = pendingKey_;
        pendingKey_ = -1;
        return key;
    }
    const int byte = ReadByte(-1);
    if (byte == '\n') {
        return kKeyEnter;
    }
    if (byte == 127) {
        return kKeyBackspace;
    }
    if (byte != kKeyEsc) {
        return byte;
    }
    // Esc alone, or the start of a key sequence (arrows, function keys) which has no
    // character: the terminal sends a sequence's bytes together.
    const int next = ReadByte(inputIsTerminal_ ? 30 : 0);
    if (next == '[' || next == 'O') {
        for (int b = ReadByte(30); b >= 0; b = ReadByte(30)) {
            if ((b >= 0x40 && b <= 0x7E) && !(next == '[' && b == '[')) {
                break;
            }
        }
        return kKeyExtended;
    }
    if (next >= 0) {
        pendingKey_ = next;
    }
    return kKeyEsc;
}

} // namespace pc
