#pragma once
// The real terminal as a pc::Screen: an own small escape-sequence layer over a raw terminal
// (see TerminalSession), drawing only the cells that changed (FrameEncoder), decoding keys and
// mouse (InputDecoder, MouseTracker), following the terminal's size.
#include "pc/screen/FrameEncoder.h"
#include "pc/screen/InputDecoder.h"
#include "pc/screen/MouseTracker.h"
#include "pc/screen/Screen.h"
#include "pc/screen/TerminalSession.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>

namespace pc {

struct TerminalOptions {
    ColourMode colours = ColourMode::Ansi16;
    TerminalCharset charset = TerminalCharset::Utf8;
    bool linuxConsole = false;   // TERM=linux: its own function keys and keypad
    int escapeDelayMillis = 100; // quiet time after Esc before it counts as the Esc key
    bool canResize = false;      // the terminal obeys xterm's "resize to rows" request
    bool xterm = false;          // xterm itself: its sixel display mode, saved and restored
    // Sixteen colours by the environment: ask the terminal whether it has 256 (a terminal
    // that tells its colour 255 has them).
    bool askColours = false;
    MouseTiming mouse;
    // How the terminal is held: a full screen of its own unless asked otherwise.
    SessionOptions session = SessionOptions::FullScreen();

    // From TERM, COLORTERM, NO_COLOR, the terminal's terminfo entry (its colours), the locale
    // (LC_ALL, LC_CTYPE, LANG), ESCDELAY (milliseconds, as curses programs read it),
    // XTERM_VERSION (a real xterm, which can resize, has its sixel display mode and 256
    // colours) and TMUX/STY (a multiplexer, which is none of those).
    static TerminalOptions FromEnvironment();
};

// The rows of the terminal on fd; 0 when it is none.
int TerminalRows(int fd);

class TerminalScreen : public Screen {
public:
    // The program's own terminal (standard input and output); nullptr and a message in error
    // when they are not a terminal.
    static std::unique_ptr<TerminalScreen> Open(std::string& error);
    static std::unique_ptr<TerminalScreen> Open(int inFd, int outFd, const TerminalOptions& options,
                                                std::string& error);
    ~TerminalScreen() override;

    CellBuffer& Buffer() override { return buffer_; }
    void Flush() override;
    // A negative timeout waits until there is input.
    std::optional<InputEvent> Poll(int timeoutMillis) override;
    void DiscardInput() override;
    int RequestRows(int rows) override;
    void SetCursor(int x, int y, bool visible) override;
    void SetCursorBlock(bool block) override { encoder_.SetCursorBlock(block); }
    bool HasColour() const override { return options_.colours != ColourMode::Monochrome; }
    void Invalidate() override { encoder_.Invalidate(); }
    void SetLook(ScreenLook look) override { encoder_.SetLook(look); }
    bool TrueColour() const override { return options_.colours == ColourMode::TrueColour; }
    void SetTextColours(const TextColours& colours) override { encoder_.SetTextColours(colours); }
    // True colour only, where the terminal answers a palette query (OSC 4) before its device
    // attributes; asked once.
    bool UseTerminalPalette() override;
    // Sixel where the terminal's primary device attributes list them (asked once), else half
    // blocks in true colour where the terminal takes UTF-8.
    GraphicsSupport Graphics() override;
    void ShowGraphics(const std::string& encoded) override;
    void Bell() override { bellPending_ = true; }

    // Puts the terminal back as it was before the program (also done on destruction).
    void Restore() { session_->Restore(); }
    std::uint64_t BytesWritten() const { return bytesWritten_; }
    // The first error (an errno value) that stopped output to the terminal; 0 while it works.
    int OutputError() const { return outputError_; }

private:
    TerminalScreen(std::unique_ptr<TerminalSession> session, int inFd, int outFd,
                   const TerminalOptions& options);
    bool ReadSize(int& width, int& height) const;
    void ApplySize();
    // Notes a change of size or a return of the terminal: the buffer takes the new size, the
    // next flush draws everything, and the next Poll gives a Resize event.
    void TakeWakeups();
    void ReadInput(std::uint64_t now);
    void Queue(const std::vector<DecodedInput>& decoded, std::uint64_t now);
    void Write(const std::string& bytes);
    // What the session sends before its closing sequence: the size and cursor shape the
    // terminal had before the program changed them.
    void UpdateClosing();
    // Sends `query` and then the primary device-attributes query, which every terminal
    // answers, so that no wait is longer than that answer (ESC [ ? ... c). The query's own
    // answer is the control string that starts with `lead` (ended by BEL or ST) before it;
    // input that comes around the answers is decoded as usual.
    struct Answers {
        bool replied = false;   // the query was answered
        std::string reply;      // its answer after `lead`
        std::string attributes; // the attributes' parameters, "62;4;22" say
    };
    Answers AskTerminal(const std::string& query, const std::string& lead);
    bool AskSixel();
    // Where the environment said sixteen colours: 256 when the terminal tells its colour 255.
    void AskColours();

    std::unique_ptr<TerminalSession> session_;
    int inFd_;
    int outFd_;
    TerminalOptions options_;
    CellBuffer buffer_;
    FrameEncoder encoder_;
    InputDecoder decoder_;
    MouseTracker mouse_;
    std::deque<InputEvent> queue_;
    std::uint64_t escapeDeadline_ = 0;
    bool inputOpen_ = true;
    bool resizePending_ = false;
    bool bellPending_ = false;
    int outputError_ = 0;
    int cursorX_ = 0;
    int cursorY_ = 0;
    bool cursorVisible_ = false;
    int originalRows_ = 0; // the size before the first RequestRows that changed it
    int originalColumns_ = 0;
    std::optional<bool> sixel_; // the terminal's answer, once asked
    // xterm's sixel display mode (80) is set for a picture, the user's setting saved
    // (XTSAVE), until the next flush of the cells puts it back (XTRESTORE).
    static constexpr const char* kSixelDisplayModeSet = "\x1b[?80s\x1b[?80h";
    static constexpr const char* kSixelDisplayModeBack = "\x1b[?80r";
    bool sixelDisplayMode_ = false;
    std::optional<bool> palette_; // the terminal takes palette changes, once asked
    std::string output_;
    std::uint64_t bytesWritten_ = 0;
};

} // namespace pc
