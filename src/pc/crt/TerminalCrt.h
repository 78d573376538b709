#pragma once
// The text screen on a real terminal, through the screen layer: only the cells that changed are
// drawn, PC colours with blink become the terminal's colours (or its bold, underline and
// reverse where it has none, as NO_COLOR asks), keys are read as single keys. What was drawn
// stays on the terminal after the program; the terminal gets its settings, colours and cursor
// back however the program ends (see TerminalSession). Ctrl+C raises SIGINT, so the program can
// end in order; Ctrl+Z is only a key: a program stopped by it would keep the chip powered.
#include "pc/clock/Clock.h"
#include "pc/crt/Crt.h"
#include "pc/screen/TerminalScreen.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace pc {

class TerminalCrt : public Crt {
public:
    // The program's own terminal (standard input and output, options from the environment);
    // nullptr and a message in error when they are not a terminal. Changes are shown at a
    // bounded rate on the program's clock.
    static std::unique_ptr<TerminalCrt> Open(Clock& clock, std::string& error);
    static std::unique_ptr<TerminalCrt> Open(int inFd, int outFd, TerminalOptions options,
                                             Clock& clock, std::string& error);
    // Shows the last changes with the cursor where the program left it, then gives the
    // terminal back.
    ~TerminalCrt() override;

    int OutputError() const override { return terminal_->OutputError(); }

protected:
    void Changed() override;

private:
    TerminalCrt(std::unique_ptr<TerminalScreen> terminal, Clock& clock)
        : Crt(*terminal), terminal_(std::move(terminal)), clock_(clock) {}

    std::unique_ptr<TerminalScreen> terminal_;
    Clock& clock_;
    std::optional<std::uint64_t> lastFlushMicros_;
};

} // namespace pc
