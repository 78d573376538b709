#pragma once
// Line output and single key presses for the console phase of the programs (before any
// full-screen interface exists) and for cipovar's line mode.
//
// Texts are written as the programs build them, DOS-style: "\n\r", "\r\n" and "\n" each end a
// line, and the console turns every such pair into the platform's one line break, so the output
// of a run reads as plain lines in a file or a pipe. A lone "\r" returns to the line's start
// (used by progress shown on a terminal). Program texts are ASCII; the few box glyphs are UTF-8.
#include <string>
#include <string_view>

namespace pc {

class Console {
public:
    virtual ~Console() = default;
    // Program output (standard output).
    virtual void Write(std::string_view text) = 0;
    void WriteLine(std::string_view text) {
        Write(text);
        Write("\r\n");
    }
    // Diagnostics for the user that are not the program's own texts (which board is driven,
    // why a port could not be opened): standard error, one line each.
    virtual void Diagnostic(std::string_view line) = 0;
    // Waits for one key press and throws it away. Without a terminal it reads one byte and
    // returns at once at the end of input. Returns false at end of input.
    virtual bool WaitKey() = 0;
    // True when the program output goes to a terminal (progress may then be shown).
    virtual bool OutputIsTerminal() const = 0;
};

} // namespace pc
