#include "pc/console/StdConsole.h"

#include "pc/screen/ScreenTooSmall.h"
#include "pc/screen/TerminalSession.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pc {
namespace {

// One byte; with timeoutMillis >= 0 false when none came in that time.
bool ReadOneByte(int fd, char& byte, int timeoutMillis = -1) {
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = poll(&ready, 1, timeoutMillis);
        if (polled < 0 && errno == EINTR) {
            continue;
        }
        if (polled == 0) {
            return false;
        }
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

StdConsole::StdConsole(int inputFd, int outputFd, int errorFd, TerminalCharset charset)
    : inputFd_(inputFd), outputFd_(outputFd), errorFd_(errorFd), charset_(charset) {}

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
    if (charset_ == TerminalCharset::Ascii) {
        WriteOut(outputFd_, AsciiText(bytes));
    } else {
        WriteOut(outputFd_, bytes);
    }
}

void StdConsole::Diagnostic(std::string_view line) {
    FlushHeld();
    // On one terminal a note must not run on from the prompt left open before it.
    if (lineOpen_ && isatty(outputFd_) != 0 && isatty(errorFd_) != 0) {
        WriteText("\n");
    }
    std::string text;
    if (isatty(errorFd_) != 0) {
        // The terminal would break a long note wherever its edge falls, in mid-word.
        winsize size{};
        const int width = ioctl(errorFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 1
                              ? size.ws_col - 1
                              : kLayoutColumns - 1;
        for (const std::string& part : WrapText(line, width)) {
            text += part + '\n';
        }
        if (text.empty()) {
            text = "\n";
        }
    } else {
        text = std::string(line) + '\n';
    }
    WriteOut(errorFd_, text);
}

bool StdConsole::WaitKey() {
    FlushHeld();
    char byte = 0;
    if (!isatty(inputFd_)) {
        return ReadOneByte(inputFd_, byte);
    }
    // Without the terminal's single-key mode (another part of the program holds it) the key
    // still counts once Enter sends it.
    std::string ignored;
    const auto session =
        TerminalSession::Start(inputFd_, inputFd_, SessionOptions::SingleKeys(), ignored);
    const bool got = ReadOneByte(inputFd_, byte);
    if (got && session && byte == '\x1b') {
        // The rest of an escape sequence arrives with its first byte: the whole key is one
        // press.
        while (ReadOneByte(inputFd_, byte, 100)) {
        }
    }
    return got;
}

bool StdConsole::OutputIsTerminal() const {
    return isatty(outputFd_) != 0;
}

} // namespace pc
