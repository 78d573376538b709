#pragma once
// The text screen on a real terminal: the 80x25 cells are drawn with ANSI escapes (only the
// cells that changed), PC colours with blink become SGR colours, and the keyboard is read in raw
// mode. The terminal gets its settings, colours and cursor back however the program ends:
// from the destructor, at exit, or from a signal handler through RestoreAfterSignal.
#include "pc/crt/Crt.h"

#include <chrono>
#include <string>

namespace pc {

class TerminalCrt : public Crt {
public:
    explicit TerminalCrt(int inputFd = 0, int outputFd = 1);
    ~TerminalCrt() override;

    // Shows every change now.
    void Flush();
    int OutputError() const override { return outputError_; }

    // Puts the terminal of the live TerminalCrt back as it was, using only async-signal-safe
    // calls; for a signal handler that is about to end the program.
    static void RestoreAfterSignal();

protected:
    int NextKey() override;
    void Bell() override { ++pendingBells_; }
    void Changed() override;
    void BeforeKeyWait() override { Flush(); }

private:
    int ReadByte(int timeoutMillis);
    void Emit(const std::string& bytes);
    void Restore();

    int inputFd_;
    int outputFd_;
    bool inputIsTerminal_ = false;
    int outputError_ = 0;
    int pendingBells_ = 0;
    int pendingKey_ = -1;
    bool firstFlush_ = true;
    bool shownCursorVisible_ = true;
    Screen shown_{};
    std::chrono::steady_clock::time_point lastFlush_{};
};

} // namespace pc
