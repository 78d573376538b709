#pragma once
// The text screen on a real terminal, through the screen layer: only the cells that changed are
// drawn, PC colours with blink become the terminal's colours (or its bold, underline and
// reverse where it has none, as NO_COLOR asks), keys are read as single keys. What was drawn
// stays on the terminal after the program; the terminal gets its settings, colours and cursor
// back however the program ends (see TerminalSession). Ctrl+C raises SIGINT, so the program can
// end in order; Ctrl+Z is only a key: a program stopped by it would keep the chip powered.
#include "pc/crt/Crt.h"
#include "pc/screen/TerminalScreen.h"

#include <chrono>
#include <memory>
#include <string>

namespace pc {

class TerminalCrt : public Crt {
public:
    // The program's own terminal (standard input and output, options from the environment);
    // nullptr and a message in error when they are not a terminal.
    static std::unique_ptr<TerminalCrt> Open(std::string& error);
    static std::unique_ptr<TerminalCrt> Open(int inFd, int outFd, TerminalOptions options,
                                             std::string& error);
    // Shows the last changes with the cursor where the program left it, then gives the
    // terminal back.
    ~TerminalCrt() override;

    int OutputError() const override { return terminal_->OutputError(); }

protected:
    void Changed() override;

private:
    explicit TerminalCrt(std::unique_ptr<TerminalScreen> terminal)
        : Crt(*terminal), terminal_(std::move(terminal)) {}

    std::unique_ptr<TerminalScreen> terminal_;
    std::chrono::steady_clock::time_point lastFlush_{};
};

} // namespace pc
