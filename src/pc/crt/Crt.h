#pragma once
// A CRT-style text screen for console programs: 80 columns by 25 rows of cells (a character and
// a PC attribute byte), an output window (a band of the screen in which text, line breaks and
// scrolling stay, the cursor counted from its top-left corner), cursor placement and query,
// clearing, text colours with the blink bit, the cursor shape, single keys and line input.
//
// The cells live here and are shown on a pc::Screen, which also supplies the keys: the real
// terminal (TerminalCrt) or the in-memory screen for tests (MemoryCrt).
#include "pc/screen/Screen.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

inline constexpr int kCrtColumns = 80;
inline constexpr int kCrtRows = 25;

inline constexpr char kKeyEsc = 27;
inline constexpr char kKeyEnter = 13;
inline constexpr char kKeyBackspace = 8;
// What ReadKey gives for a key without a character (arrows, function keys).
inline constexpr char kKeyExtended = 0;

struct CrtCell {
    char32_t glyph = U' '; // as the screen shows it
    std::uint8_t attribute = 0x07;
    friend bool operator==(const CrtCell&, const CrtCell&) = default;
};

class Crt {
public:
    // The screen is the backend's and must outlive the Crt; nothing is drawn on it yet.
    explicit Crt(Screen& screen);
    virtual ~Crt() = default;
    Crt(const Crt&) = delete;
    Crt& operator=(const Crt&) = delete;

    // Sets the output window in screen coordinates (1-based, inclusive) and puts the cursor at
    // its top-left corner. A window that does not fit the screen is ignored.
    void Window(int left, int top, int right, int bottom);
    // Cursor position relative to the output window (1-based). A position outside the window
    // is ignored.
    void GotoXY(int x, int y);
    int WhereX() const { return cursorColumn_ - left_ + 1; }
    int WhereY() const { return cursorRow_ - top_ + 1; }
    // Fills the output window with blanks in the current attribute; the cursor goes to 1,1.
    void ClrScr();

    // The attribute of the text written from now on: low nibble foreground, bits 4-6
    // background, bit 7 blink.
    void SetTextAttribute(std::uint8_t attribute) { attribute_ = attribute; }
    // Foreground colour 0-15, plus 0x80 for blinking; the background stays.
    void TextColor(std::uint8_t colour) {
        attribute_ = static_cast<std::uint8_t>((attribute_ & 0x70) | (colour & 0x8F));
    }

    // Writes text at the cursor: "\r" returns to the window's first column, "\n" moves a row
    // down (scrolling the window at its bottom), "\a" sounds the bell, "\b" moves back one
    // column; a character written in the window's last column wraps to the next row. The text
    // is the terminal's: a UTF-8 character takes one cell; any other byte shows as the PC's
    // code page shows it (the other control characters as their symbols).
    void Write(std::string_view text);

    // The video BIOS cursor-type service: bit 5 of the start line switches the cursor off.
    void SetCursorShape(std::uint8_t startLine, std::uint8_t endLine);
    void HideCursor() { SetCursorShape(0x20, 0x00); }
    void RestoreCursor() { SetCursorShape(0x1E, 0x1F); }
    bool CursorVisible() const { return (cursorStart_ & 0x20) == 0; }
    std::uint8_t CursorStartLine() const { return cursorStart_; }
    std::uint8_t CursorEndLine() const { return cursorEnd_; }

    // Waits for one key and gives its character: Esc 27, Enter 13, Backspace 8, 0 for a key
    // without a character. When the input has ended, or the interrupt check left the wait, it
    // gives Esc, which leaves every prompt.
    char ReadKey();
    // Drops the keys typed ahead and not read yet: the next key is one pressed from now on, in
    // answer to what the screen asks.
    void DiscardTypedKeys();
    // True once the input has ended: every key wait since has given Esc without a key.
    bool InputEnded() const { return inputEnded_; }
    // Reads one line of at most maxLength characters (a UTF-8 character counts as one) with
    // echo. Backspace removes the last character (all its bytes), Esc and Ctrl+U the whole line;
    // Enter (or the end of input) ends it and moves the cursor to the next line. A wait the
    // interrupt check leaves ends it where it stands: the line so far, the cursor unmoved.
    std::string ReadLine(std::size_t maxLength = 255);

    // Called before every key wait, whenever a wait is interrupted by a signal and when the
    // input ends; true leaves the wait at once, without a key and without showing the screen
    // (the program uses it to end in order after a signal).
    void SetInterruptCheck(std::function<bool()> check) { interruptCheck_ = std::move(check); }
    // True when the last key wait was left by the interrupt check.
    bool WaitLeft() const { return waitLeft_; }

    // Shows the cells and the cursor on the screen now; a screen of 24 rows shows all but the
    // last row (which the programs keep for a note, or leave to the cursor below their last
    // line). A screen smaller than 80 by 24 shows instead what size it needs, and key waits go
    // on (the keys dropped) until it has grown.
    void Flush();
    // How many of the rows (from the first) the screen shows now: 25, or 24 on such a terminal.
    int ShownRows() const;

    // The first output error of the backend (an errno value), 0 while output works.
    virtual int OutputError() const = 0;

    CrtCell Cell(int column, int row) const; // screen coordinates, 1-based
    std::string RowText(int row) const;      // the characters of a screen row, in UTF-8
    int WindowLeft() const { return left_; }
    int WindowTop() const { return top_; }
    int WindowRight() const { return right_; }
    int WindowBottom() const { return bottom_; }

protected:
    static constexpr int kEndOfInput = -1;
    static constexpr int kInterrupted = -2;

    // The next key byte from the screen's input, kEndOfInput, or kInterrupted when the wait
    // was cut short (a signal, or the terminal given back and taken again: the screen is
    // drawn anew before the wait goes on).
    virtual int NextKey();
    // Text as it was written (after its cells were updated).
    virtual void Written(std::string_view /*text*/) {}
    // Text or cursor changed; a backend may show it now or later.
    virtual void Changed() {}

    int CursorColumn() const { return cursorColumn_; } // screen coordinates
    int CursorRow() const { return cursorRow_; }

private:
    using Cells = std::array<std::array<CrtCell, kCrtColumns>, kCrtRows>;

    void PutChar(char c);
    void PutGlyph(char32_t glyph);
    void LineFeed();
    void ScrollWindowUp();
    // The next key, kEndOfInput, or kWaitLeft when the interrupt check left the wait.
    int WaitForKey();
    bool LeaveWait();

    static constexpr int kWaitLeft = -3;

    Screen& screen_;
    Cells cells_{};
    std::deque<char> pendingKeys_; // the rest of a key that gives more than one byte
    int left_ = 1, top_ = 1, right_ = kCrtColumns, bottom_ = kCrtRows;
    int cursorColumn_ = 1, cursorRow_ = 1;
    std::uint8_t attribute_ = 0x07;
    std::uint8_t cursorStart_ = 0x06;
    std::uint8_t cursorEnd_ = 0x07;
    std::function<bool()> interruptCheck_;
    bool waitLeft_ = false;
    bool inputEnded_ = false;
    bool tooSmallShown_ = false; // the screen shows that it is too small instead of the cells
};

} // namespace pc
