#pragma once
// The base of everything on the screen. A view has bounds in its owner's coordinates, state and
// option flags, a help context, and a palette that maps its colour indexes through its owners'
// palettes up to the application palette. Drawing and event handling are virtual operations;
// drawing goes into the screen's cell buffer during the application's draw pass, clipped to
// the view and every owner.
#include "pc/screen/CellBuffer.h"
#include "tv/Event.h"
#include "tv/Geometry.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tv {

class Group;
class Application;

// State flags (View::GetState / SetState).
namespace State {
inline constexpr std::uint16_t Visible = 0x0001;
inline constexpr std::uint16_t CursorVisible = 0x0002;
// A block cursor (overwrite) instead of the underline.
inline constexpr std::uint16_t CursorBlock = 0x0004;
inline constexpr std::uint16_t Shadow = 0x0008;
inline constexpr std::uint16_t Disabled = 0x0010;
inline constexpr std::uint16_t Dragging = 0x0020;
} // namespace State

// Option flags (View::Options / SetOption).
namespace Option {
inline constexpr std::uint16_t Selectable = 0x0001;  // can take the focus
inline constexpr std::uint16_t TopSelect = 0x0002;   // comes to the front when selected
inline constexpr std::uint16_t PreProcess = 0x0004;  // sees key and command events first
inline constexpr std::uint16_t PostProcess = 0x0008; // sees them after the focused view
inline constexpr std::uint16_t CentreX = 0x0010;     // centred in the owner on insertion
inline constexpr std::uint16_t CentreY = 0x0020;
inline constexpr std::uint16_t Centred = CentreX | CentreY;
// A short-lived view over the work (a menu, a message box): while it runs modally, the window
// it covers keeps its active frame.
inline constexpr std::uint16_t Overlay = 0x0040;
} // namespace Option

class View {
public:
    explicit View(const Rect& bounds);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // --- geometry (owner's coordinates) ---
    const Rect& Bounds() const { return bounds_; }
    Rect Extent() const { return {0, 0, bounds_.Width(), bounds_.Height()}; }
    Point Size() const { return {bounds_.Width(), bounds_.Height()}; }
    virtual void ChangeBounds(const Rect& bounds);
    void MoveTo(int x, int y);
    // Moved up and left (cut only where larger) to end inside `room`, an area of the owner,
    // where it reaches below or right of it (Rect::PulledInto); left alone otherwise.
    void PullInto(const Rect& room);
    // Screen position of a local point and back.
    Point MakeGlobal(Point local) const;
    Point MakeLocal(Point global) const;
    bool ContainsMouse(const Event& event) const;

    // --- state and options ---
    bool GetState(std::uint16_t flags) const { return (state_ & flags) == flags; }
    void SetState(std::uint16_t flags, bool on);
    std::uint16_t Options() const { return options_; }
    bool HasOption(std::uint16_t flag) const { return (options_ & flag) != 0; }
    void SetOption(std::uint16_t flag, bool on);
    bool Visible() const { return GetState(State::Visible); }
    void Show() { SetState(State::Visible, true); }
    void Hide() { SetState(State::Visible, false); }
    bool Disabled() const { return GetState(State::Disabled); }
    // The owner's current view.
    bool Selected() const;
    // Selected in a chain of selected views up to the view running the innermost modal loop
    // (or the application): where keys go.
    bool Focused() const;
    // Makes this view its owner's current one (and the owner its owner's, up the chain).
    void Select();
    // Called by the owner when this view becomes or stops being its current view.
    virtual void SelectionChanged(bool selected);

    // --- help ---
    std::uint16_t HelpCtx() const { return helpCtx_; }
    void SetHelpCtx(std::uint16_t context) { helpCtx_ = context; }
    // The context that applies while this view has the focus (a group asks its current view).
    virtual std::uint16_t GetHelpCtx() const { return helpCtx_; }

    // --- colours ---
    // Maps colour index i (from 1) of this view to index palette[i-1] of the owner; an empty
    // palette passes indexes through unchanged. The application's palette holds attributes.
    virtual std::span<const std::uint8_t> GetPalette() const { return {}; }
    // The attribute byte of colour index `index`, mapped up to the application palette.
    std::uint8_t GetColor(std::uint8_t index) const;

    // --- drawing ---
    virtual void Draw();
    // Asks for the screen to be redrawn before the next wait for input.
    void DrawView();
    // Helpers for Draw, in local coordinates, clipped; texts are UTF-8. They return the
    // column after the last cell written.
    void WriteChar(int x, int y, char32_t glyph, std::uint8_t attr, int count = 1);
    int WriteText(int x, int y, std::string_view text, std::uint8_t attr, int maxWidth = -1);
    // Draws a text with its hot letter (between tildes) in hotAttr, without the tildes.
    int WriteHotText(int x, int y, std::string_view text, std::uint8_t attr, std::uint8_t hotAttr,
                     int maxWidth = -1);
    void FillRect(const Rect& area, char32_t glyph, std::uint8_t attr);
    // The cell as drawn so far at a local position (blank outside the screen).
    pc::Cell CellAt(int x, int y) const;
    void PutCell(int x, int y, pc::Cell cell);

    // --- cursor ---
    void SetCursor(int x, int y);
    Point Cursor() const { return cursor_; }
    void ShowCursor() { SetState(State::CursorVisible, true); }
    void HideCursor() { SetState(State::CursorVisible, false); }

    // --- events ---
    virtual void HandleEvent(Event& event);
    // Whether this view answers the key as a hot key (Alt with a label's or a button's letter),
    // without acting on it: the status line asks the modal view before it turns one of its
    // hidden keys into a command.
    virtual bool TakesHotKey(std::uint16_t keyCode) const;
    // The next event, fetched through the owners from the application (which runs the idle
    // step when none is waiting and then gives an event of kind Nothing).
    virtual void GetEvent(Event& event);
    // Puts an event into the application's queue.
    virtual void PutEvent(const Event& event);
    void ClearEvent(Event& event) { event.Clear(); }
    // Waits for the next mouse event while a button is held: true with a move or auto-repeat
    // event, false when the gesture is over: event then holds the release (of whichever button,
    // whatever is still held), or nothing when the gesture was broken off by a key or a
    // command (which then waits in the queue), a change of the screen's size, a modal run
    // opened, the focus moved elsewhere, or the application terminating. Only a release is a
    // click to act on, so no gesture can keep the keys from the program.
    bool TrackMouse(Event& event);

    // --- modal runs ---
    // Runs this view modally; a plain view cannot and returns cmCancel.
    virtual std::uint16_t Execute();
    // Ends the innermost modal run this view takes part in with the given command.
    virtual void EndModal(std::uint16_t command);
    // Asked before a modal run ends with the command (false keeps it running).
    virtual bool Valid(std::uint16_t command);

    // --- commands ---
    bool CommandEnabled(std::uint16_t command) const;

    // --- the tree ---
    Group* Owner() const { return owner_; }
    Application* App() const;

protected:
    std::uint16_t state_ = State::Visible;
    std::uint16_t options_ = 0;

private:
    friend class Group;
    friend class Application;

    Group* owner_ = nullptr;
    Rect bounds_;
    Point cursor_;
    std::uint16_t helpCtx_ = hcNoContext;
    // Set by the owner for the draw pass: the cell buffer, this view's screen origin and the
    // screen rectangle it may draw in.
    pc::CellBuffer* target_ = nullptr;
    Point origin_;
    Rect clip_;
};

} // namespace tv
