#pragma once
// Windows: a group with a frame (double line while active), a title that can be replaced at run
// time, a close mark at the top left, a zoom mark at the top right, its number (1-9, shown
// left of the zoom mark; Alt+number selects it on the desktop) and a shadow. The window
// handles cmClose (addressed to it or to nobody), cmZoom and cmResize (arrows move, Shift+arrows
// resize, Enter keeps, Esc restores); the mouse moves it by its top line and resizes it by its
// bottom-right corner.
//
// Window colours (index: meaning): 1 passive frame, 2 active frame, 3 frame marks,
// 4 scroll bar page, 5 scroll bar arrows, 6 text (also the window's paper), 7 selected text,
// 8 spare.
#include "tv/Group.h"

#include <string>

namespace tv {

class Window;

class Frame : public View {
public:
    explicit Frame(const Rect& bounds);
    void Draw() override;
    void HandleEvent(Event& event) override;
    // The cells a frame of this width gives its window's title, the blanks around it included.
    static int TitleRoom(int width);

private:
    Window* OwnerWindow() const;
};

enum class WindowColours { Blue, Cyan, Gray };

namespace WindowFlag {
inline constexpr std::uint8_t Move = 0x01;
inline constexpr std::uint8_t Grow = 0x02;
inline constexpr std::uint8_t Close = 0x04;
inline constexpr std::uint8_t Zoom = 0x08;
} // namespace WindowFlag

class Window : public Group {
public:
    Window(const Rect& bounds, std::string title, int number = 0);

    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    int Number() const { return number_; }

    std::uint8_t Flags() const { return flags_; }
    void SetFlags(std::uint8_t flags);
    void SetColours(WindowColours colours) { colours_ = colours; }
    WindowColours Colours() const { return colours_; }
    static constexpr Point MinimumSize() { return kMinimumSize; }

    // The window is active (its frame then has a double line) while it has the focus, and
    // also while only menus and message boxes run over it; a window behind another modal
    // window is passive.
    bool Active() const;

    void HandleEvent(Event& event) override;
    void Draw() override;
    void ChangeBounds(const Rect& bounds) override;
    std::span<const std::uint8_t> GetPalette() const override;

    // Closes the window: in a modal run it ends the run with cmCancel, otherwise the owner
    // destroys it (when Valid(cmClose) allows).
    void Close();
    // Between the owner's whole area and the size it had before.
    void Zoom();
    // Moves and resizes the window with the keyboard until Enter or Esc.
    void DragByKeyboard();

protected:
    // Colour index that fills the window's inside.
    virtual std::uint8_t PaperColour() const { return 6; }

private:
    // One arrow key of DragByKeyboard: moves the window (or, with Shift, resizes it) by a cell,
    // kept inside the owner.
    void MoveByKey(const Event& key);

    std::string title_;
    int number_;
    std::uint8_t flags_ =
        WindowFlag::Move | WindowFlag::Grow | WindowFlag::Close | WindowFlag::Zoom;
    WindowColours colours_ = WindowColours::Blue;
    static constexpr Point kMinimumSize{16, 6};
    Rect unzoomed_;
    Frame* frame_;
};

} // namespace tv
