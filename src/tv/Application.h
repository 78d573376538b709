#pragma once
// The application: the root group over the whole screen, with the event queue, the idle step,
// command enabling, the desktop, the menu bar and the status line, screen modes, palettes and
// the history lists of input lines. A derived application replaces the Init* operations to
// build its own desktop, menu bar and status line (call Initialise() from its constructor),
// GetEvent to see every event any modal loop fetches, Idle for its background work, and
// HandleEvent for its commands.
//
// The screen is redrawn whole into the cell buffer whenever something asked for it, just before
// the application waits for input, and then flushed; the terminal backend sends only changes.
//
// The layouts are made for a screen of at least 80 by 25 cells. On a smaller terminal the
// application says so (wrapped to the width) instead of drawing clipped views, drops keys and mouse
// actions (they would act on views the user cannot see) and waits until the terminal is made large
// enough; then it lays the views out and redraws them.
#include "pc/clock/Clock.h"
#include "pc/screen/Screen.h"
#include "pc/screen/ScreenTooSmall.h"
#include "tv/Group.h"
#include "tv/History.h"
#include "tv/Palette.h"

#include <bitset>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class Desktop;
class MenuBar;
class StatusLine;

class Application : public Group {
public:
    Application(pc::Screen& screen, pc::Clock& clock);
    ~Application() override;

    // Builds desktop, status line and menu bar through the Init* operations (once).
    void Initialise();
    virtual std::unique_ptr<Desktop> InitDesktop(const Rect& bounds);
    // Defaults: no menu bar; a status line with no shown item whose hidden keys give the
    // window commands (Alt+X quit, F10 menu, Alt+F3 close, F5 zoom, Ctrl+F5 resize, F6 next).
    virtual std::unique_ptr<MenuBar> InitMenuBar(const Rect& bounds);
    virtual std::unique_ptr<StatusLine> InitStatusLine(const Rect& bounds);

    // The main loop: runs until command cmQuit reaches the application.
    std::uint16_t Run();

    void GetEvent(Event& event) override;
    void PutEvent(const Event& event) override;
    // Background work while no event waits: the status line follows the help context.
    virtual void Idle();
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;

    // --- commands: a disabled command does nothing from any key, menu, status item or button
    bool CommandEnabled(std::uint16_t command) const { return !disabled_[command]; }
    void EnableCommand(std::uint16_t command) { SetCommand(command, true); }
    void DisableCommand(std::uint16_t command) { SetCommand(command, false); }

    // --- help: the context of the focused view of the innermost modal run, or, where that
    // has none, the application's own (View::HelpCtx / SetHelpCtx of the application).
    std::uint16_t CurrentHelpContext() const;

    // --- parts ---
    Desktop* GetDesktop() const { return desktop_; }
    StatusLine* GetStatusLine() const { return statusLine_; }
    pc::Screen& Screen() const { return screen_; }
    pc::Clock& Clock() const { return clock_; }
    HistoryStore& Histories() { return histories_; }

    // --- screen modes and palettes ---
    // Applies a mode word: chooses the palette and the screen's look (colour, greys,
    // monochrome), asks the terminal for 50 rows with smFont8x8 and for 25 without (a terminal
    // of 24 rows, or one that cannot resize, keeps its size), lays the views out at the size now in
    // force and redraws everything. Where the terminal does not give 43 or 50 rows, the mode in
    // force has no smFont8x8.
    void SetScreenMode(std::uint16_t mode);
    // The normalised mode in force.
    std::uint16_t ScreenMode() const { return screenMode_; }
    // Whether the screen shows attributes as a monochrome adapter does (the Laptop mode, or a
    // terminal without colours): only normal, bright, underlined and inverse text, so controls
    // that colours tell apart need marks of their own there.
    bool ShowsMonochrome() const;
    // Whether windows and menus cast shadows. A monochrome screen cannot darken a cell, only
    // hide it: a shadow there would blank out the controls beneath and leave bits of their
    // faces standing, so it has none.
    bool ShowsShadows() const { return !ShowsMonochrome(); }
    Palettes& AllPalettes() { return palettes_; }
    // The palette of the current mode, for reading and editing; call Redraw() after a change.
    PaletteEntries& PaletteInUse() { return palettes_.Of(PaletteKindOfMode(screenMode_)); }
    // Redraws every view and every cell of the terminal.
    void Redraw();
    // For work that runs inside a command handler, while the event loop cannot draw: draws what
    // changed and flushes it to the terminal, at most once every kBusyFrameMicros (calls in
    // between return at once), so the screen follows the work without slowing it down.
    void DrawWhileBusy();
    static constexpr std::uint64_t kBusyFrameMicros = 40'000;

    // --- the modal runs under way, innermost last ---
    View* TopModal() const { return modal_.empty() ? nullptr : modal_.back(); }
    const std::vector<View*>& ModalRuns() const { return modal_; }
    bool IsModal(const View& view) const;

    // Counts what breaks off a mouse gesture under way: a change of the terminal's size (or a
    // wait for a larger one), the terminal's window gaining or losing the keyboard, a modal run
    // opened, the focus moved to another view. A loop that
    // tracks the mouse ends when the count changes, whether or not the release ever comes.
    std::uint64_t GestureBreaks() const { return gestureBreaks_; }

    // Ends every modal run (each returns cmCancel) and the main loop, for instance when the
    // terminal has gone; ClearTermination lets the application run again.
    void Terminate() { terminating_ = true; }
    bool Terminating() const { return terminating_; }
    void ClearTermination() { terminating_ = false; }

    // A view of the application's own on the rows just above the status line, across the whole
    // width (a notice kept for the run): the desktop ends where it begins, so no window lies or
    // is moved under it, and it follows the terminal's size. The view must be one of the
    // application's children; nullptr gives the rows back to the desktop.
    void SetBottomBand(View* view, int rows);

    // Lays the views out again after the terminal's size changed.
    void ScreenResized();
    static constexpr Point kMinimumSize{pc::kLayoutColumns, pc::kLayoutRows};
    static constexpr std::string_view kScreenTooSmallText = pc::kScreenTooSmallText;
    // The terminal is smaller than the layouts need.
    bool ScreenTooSmall() const { return pc::ScreenTooSmall(screen_.Buffer()); }

protected:
    void ChildrenResized(Point oldSize) override;
    // A window run in the application (a dialog, a box, help) that would reach below the rows
    // between the menu bar and the status line is moved up just enough, cut only where it is
    // taller than they are: the layouts made for 25 rows fit a terminal of 24.
    void PlaceInserted(View& view) override;

private:
    friend class View;
    friend class Group;

    void SetCommand(std::uint16_t command, bool enabled);
    void RequestRedraw() { redrawWanted_ = true; }
    void DrawScreen();
    // The message of a screen that is too small, and nothing else.
    void DrawScreenTooSmall();
    // Until the terminal is large enough (or the application terminates); input is dropped.
    void WaitForLargerScreen();
    void Bury(std::unique_ptr<View> view) { graveyard_.push_back(std::move(view)); }
    void PushModal(View& view) {
        modal_.push_back(&view);
        NoteGestureBreak();
    }
    void NoteGestureBreak() { ++gestureBreaks_; }
    void PopModal() { modal_.pop_back(); }
    void Layout();
    // The rows between the menu bar and the status line, across the whole width.
    Rect WindowRoom() const;
    static Event FromInput(const pc::InputEvent& input);

    // How long one wait for input lasts before the idle step runs (milliseconds).
    static constexpr int kIdleMillis = 50;

    pc::Screen& screen_;
    pc::Clock& clock_;
    Desktop* desktop_ = nullptr;
    MenuBar* menuBar_ = nullptr;
    StatusLine* statusLine_ = nullptr;
    View* band_ = nullptr;
    int bandRows_ = 0;
    bool initialised_ = false;
    std::deque<Event> queue_;
    std::bitset<65536> disabled_;
    bool commandSetChanged_ = false;
    std::vector<View*> modal_;
    std::vector<std::unique_ptr<View>> graveyard_;
    bool redrawWanted_ = true;
    std::uint64_t lastDrawMicros_ = 0;
    bool terminating_ = false;
    std::uint64_t gestureBreaks_ = 0;
    std::uint16_t screenMode_ = smCO80;
    Palettes palettes_;
    HistoryStore histories_;
};

} // namespace tv
