#pragma once
// Holds a terminal in the mode a program needs while it reads single keys (raw input, and
// whatever the program's opening sequence asks of the terminal) and puts it back as it was on
// every way out. Destruction puts it back itself; for exit(), a fatal signal or a crash, a stop
// (Ctrl+Z, or SIGTSTP from outside) and SIGCONT the session attaches itself to the program's
// exit guard, the one owner of the signal handlers, which gives the terminal back and takes it
// again in its fixed order (see ExitGuard). After SIGCONT, and when the guard notes a signal the
// program is to notice, the session says so through its wake-up pipe.
//
// Signal handlers can only reach process-wide data, so one session may be active at a time;
// the handlers see a copy of its saved settings and its sequences prepared in advance.
#include <cstdint>
#include <memory>
#include <string>
#include <termios.h>

namespace pc {

// What Ctrl+C does while a session holds the terminal.
enum class CtrlCKey : std::uint8_t {
    Key,       // arrives as a key (character 3)
    Interrupt, // raises SIGINT, for the program's own handler or the default end
};
// What Ctrl+Z does while a session holds the terminal.
enum class CtrlZKey : std::uint8_t {
    Key,     // arrives as a key (character 26)
    Suspend, // stops the program; the shell has the terminal as it was meanwhile
};

struct SessionOptions {
    std::string opening; // sent on taking the terminal, and on taking it back
    std::string closing; // sent on giving it back
    CtrlCKey ctrlC = CtrlCKey::Key;
    CtrlZKey ctrlZ = CtrlZKey::Key;

    // A full-screen program: the alternate screen, mouse reports, application keypad, no
    // autowrap, Alt keys sent as Esc and the key; Ctrl+C and Ctrl+Z are keys like any other.
    static SessionOptions FullScreen();
    // A text screen that stays on the terminal after the program: no autowrap and Alt keys
    // sent as Esc and the key while it runs, colours and cursor given back; Ctrl+C interrupts,
    // Ctrl+Z is only a key (a stopped program could leave a device switched on).
    static SessionOptions StayingScreen();
    // Single keys for a line-oriented program: nothing is sent, Ctrl+C and Ctrl+Z act as they
    // do at the shell.
    static SessionOptions SingleKeys();
};

class TerminalSession {
public:
    // Starts a session on a terminal; nullptr and a message in error when inFd or outFd is
    // not a terminal, a sequence is too long, or a session is already active.
    static std::unique_ptr<TerminalSession>
    Start(int inFd, int outFd, const SessionOptions& options, std::string& error);
    // A full-screen session.
    static std::unique_ptr<TerminalSession> Start(int inFd, int outFd, std::string& error) {
        return Start(inFd, outFd, SessionOptions::FullScreen(), error);
    }
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Puts the terminal back now (idempotent); the destructor does it too.
    void Restore();
    // Read end of a pipe that becomes readable when the terminal changed size or the program
    // took the terminal back (after a stop or a passed-on signal); drain it with TakeWakeups.
    int WakeFd() const;
    struct Wakeups {
        bool resized = false;
        bool resumed = false; // the screen must be drawn again from scratch
    };
    Wakeups TakeWakeups();
    // Adds a sequence sent just before the closing one (to give back a size the program asked
    // the terminal for).
    void SetExtraClosing(const std::string& sequence);

    // What a full-screen session sends to start and to end.
    static const char* OpeningSequence();
    static const char* ClosingSequence();

private:
    TerminalSession() = default;
};

} // namespace pc
