#pragma once
// Holds a terminal in the state a full-screen program needs (raw input, the alternate screen,
// mouse reporting, application keypad, no autowrap, hidden cursor) and puts it back as it was
// on every way out: destruction, exit(), a fatal signal or a crash. Ctrl+Z from outside
// (SIGTSTP) gives the shell a sane terminal and the program takes it back on SIGCONT.
//
// Signal handlers can only reach process-wide data, so one session may be active at a time;
// the handlers see a copy of its saved settings and its closing sequence prepared in advance.
#include <memory>
#include <string>
#include <termios.h>

namespace pc {

class TerminalSession {
public:
    // Starts a session on a terminal; nullptr and a message in error when inFd is not a
    // terminal or a session is already active.
    static std::unique_ptr<TerminalSession> Start(int inFd, int outFd, std::string& error);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Puts the terminal back now (idempotent); the destructor does it too.
    void Restore();
    // Read end of a pipe that becomes readable when the terminal changed size or the program
    // came back from a stop; drain it with TakeWakeups.
    int WakeFd() const;
    struct Wakeups {
        bool resized = false;
        bool resumed = false; // the screen must be drawn again from scratch
    };
    Wakeups TakeWakeups();
    // Adds a sequence sent just before the closing one (to give back a size the program asked
    // the terminal for).
    void SetExtraClosing(const std::string& sequence);

    // What a session sends to start and to end.
    static const char* OpeningSequence();
    static const char* ClosingSequence();

private:
    TerminalSession() = default;
};

} // namespace pc
