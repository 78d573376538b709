#pragma once
// The console on the process's standard streams: program output on standard output, diagnostics
// on standard error, key presses from standard input.
#include "pc/console/Console.h"
#include "pc/console/LineBreakFilter.h"
#include "pc/screen/Charset.h"

namespace pc {

class StdConsole : public Console {
public:
    // The descriptors are not owned; tests pass a pseudo terminal or pipes. Outside a UTF-8
    // locale the output's glyphs are sent as their nearest ASCII.
    StdConsole(int inputFd = 0, int outputFd = 1, int errorFd = 2,
               TerminalCharset charset = CharsetFromEnvironment());
    ~StdConsole() override;
    StdConsole(const StdConsole&) = delete;
    StdConsole& operator=(const StdConsole&) = delete;

    void Write(std::string_view text) override;
    void Diagnostic(std::string_view line) override;
    // On a terminal: one key press, without Enter and without echo; the terminal's settings are
    // put back afterwards, also when a signal comes during the wait, which then goes on to the
    // handler that was in place before (the program's exit guard). A key that sends
    // an escape sequence counts as one press. Otherwise: one byte, false at end of input.
    bool WaitKey() override;
    bool OutputIsTerminal() const override;

private:
    void WriteOut(int fd, std::string_view bytes);
    void FlushHeld();
    // Writes filtered text to the output, noting whether it left a line open.
    void WriteText(std::string_view bytes);

    int inputFd_;
    int outputFd_;
    int errorFd_;
    TerminalCharset charset_;
    LineBreakFilter filter_;
    // The last text written to the output left its line open (a prompt awaiting its key).
    bool lineOpen_ = false;
};

} // namespace pc
