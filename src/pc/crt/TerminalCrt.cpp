#include "pc/crt/TerminalCrt.h"

#include <unistd.h>

namespace pc {

std::unique_ptr<TerminalCrt> TerminalCrt::Open(std::string& error) {
    return Open(STDIN_FILENO, STDOUT_FILENO, TerminalOptions::FromEnvironment(), error);
}

std::unique_ptr<TerminalCrt> TerminalCrt::Open(int inFd, int outFd, TerminalOptions options,
                                               std::string& error) {
    options.session = SessionOptions::StayingScreen();
    auto terminal = TerminalScreen::Open(inFd, outFd, options, error);
    if (!terminal) {
        return nullptr;
    }
    return std::unique_ptr<TerminalCrt>(new TerminalCrt(std::move(terminal)));
}

TerminalCrt::~TerminalCrt() {
    Flush();
    // The shell goes on where the program's cursor is, as after a DOS program.
    terminal_->SetCursor(CursorColumn() - 1, CursorRow() - 1, true);
    terminal_->Flush();
}

void TerminalCrt::Changed() {
    // Showing every single change would make long runs crawl on a terminal; a few dozen frames
    // a second read the same, and every key wait shows the whole screen.
    const auto now = std::chrono::steady_clock::now();
    if (now - lastFlush_ >= std::chrono::milliseconds(20)) {
        lastFlush_ = now;
        Flush();
    }
}

} // namespace pc
