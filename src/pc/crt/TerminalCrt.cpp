#include "pc/crt/TerminalCrt.h"

#include <unistd.h>

namespace pc {
namespace {

constexpr std::uint64_t kFlushMicros = 20'000;

} // namespace

std::unique_ptr<TerminalCrt> TerminalCrt::Open(Clock& clock, std::string& error) {
    return Open(STDIN_FILENO, STDOUT_FILENO, TerminalOptions::FromEnvironment(), clock, error);
}

std::unique_ptr<TerminalCrt> TerminalCrt::Open(int inFd, int outFd, TerminalOptions options,
                                               Clock& clock, std::string& error) {
    options.session = SessionOptions::StayingScreen();
    auto terminal = TerminalScreen::Open(inFd, outFd, options, error);
    if (!terminal) {
        return nullptr;
    }
    return std::unique_ptr<TerminalCrt>(new TerminalCrt(std::move(terminal), clock));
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
    const std::uint64_t now = clock_.MonotonicMicros();
    if (!lastFlushMicros_ || now - *lastFlushMicros_ >= kFlushMicros) {
        lastFlushMicros_ = now;
        Flush();
    }
}

} // namespace pc
