#pragma once
// Menu bar and pull-down menus. An item has a name with a hot letter between tildes, the key
// text shown at its right, a key code that issues its command from anywhere (menu closed or
// open), a command and a help context; an item with sub-items opens a submenu; an item with an
// empty name is a separator. A bar entry with a command and no sub-items issues the command
// itself. Alt+letter opens a bar entry, F10 (cmMenu) moves to the bar; while a menu is open
// its highlighted item's help context is the current one, so the status line shows its hint.
#include "tv/View.h"

#include <optional>
#include <string>
#include <vector>

namespace tv {

class MenuBar;

struct MenuItem {
    std::string name;
    std::uint16_t command = 0;
    std::uint16_t keyCode = 0;
    std::string keyText;
    std::uint16_t helpCtx = hcNoContext;
    std::vector<MenuItem> items; // sub-items of a submenu or bar entry

    bool IsSeparator() const { return name.empty(); }
    bool IsSubmenu() const { return !items.empty(); }
};

MenuItem MenuCommand(std::string name, std::uint16_t command, std::uint16_t keyCode,
                     std::string keyText, std::uint16_t helpCtx);
MenuItem SubMenu(std::string name, std::uint16_t helpCtx, std::vector<MenuItem> items);
MenuItem MenuSeparator();

// Menu colours: 1 normal, 2 disabled, 3 hot letter, 4 selected, 5 selected disabled,
// 6 selected hot letter (entries 2-7 of the application palette).
class MenuView : public View {
public:
    MenuView(const Rect& bounds, std::vector<MenuItem>* items, MenuView* parent);
    std::span<const std::uint8_t> GetPalette() const override;
    std::uint16_t GetHelpCtx() const override;
    int CurrentIndex() const { return current_; }

    // The menu loop of the bar and of every box: the arrow keys move along the items (left and
    // right on the bar, up and down in a box), Enter and the hot letters act on an item, a key
    // code anywhere in the tree chooses its command, the mouse picks items, and a command from
    // elsewhere closes the menu and goes on. Returns the command chosen, 0 when none.
    std::uint16_t Execute() override;

    // How a box closed, for the menu that opened it.
    enum class Outcome { Chosen, Escape, Left, Right, Outside, BarEntry };
    Outcome LastOutcome() const { return outcome_; }
    int BarEntryWanted() const { return barEntry_; }

protected:
    // The bar lies along one row; a box stands in a column.
    virtual bool Horizontal() const = 0;
    // The item at a point of the view, -1 for none.
    virtual int ItemAt(Point local) const = 0;
    // Runs the highlighted item's submenu; true when this menu's run ends with it (outcome_
    // and command set).
    virtual bool OpenSubmenu(std::uint16_t& command) = 0;

    bool ItemEnabled(const MenuItem& item) const;
    // The command of an enabled item anywhere in the menu tree whose key code this is.
    std::uint16_t CommandOfKey(std::uint16_t keyCode) const;
    const MenuView* Root() const;
    void Step(int delta);
    int ItemWithHotLetter(char32_t letter) const;

    std::vector<MenuItem>* items_;
    MenuView* parent_;
    int current_ = -1;
    Outcome outcome_ = Outcome::Escape;
    int barEntry_ = -1;

private:
    // Acts on the highlighted item: a submenu opens, an enabled command is chosen. True when
    // the run ends.
    bool Choose(std::uint16_t& command);
    // Choose, as the menu loop's end: the command when the run ends with it.
    std::optional<std::uint16_t> ChooseCurrent();
    std::uint16_t Finish(Outcome outcome, std::uint16_t command = 0);
    // The bar a box was opened from (through any boxes between), nullptr on the bar itself.
    const MenuBar* OpeningBar() const;

    // The menu loop's answers to one event: the command the run ends with, or nothing to go on.
    // Moving keys, Esc, Enter, key codes of the tree, then letters.
    std::optional<std::uint16_t> OnKey(const Event& e);
    // An Alt letter of another bar entry, or the hot letter of an item.
    std::optional<std::uint16_t> OnLetter(const Event& e);
    // The mouse over this menu: the bar acts on a press, a box follows and acts on a release.
    std::optional<std::uint16_t> OnMouse(const Event& e);
    // A press elsewhere closes the menu (one on another bar entry opens that one).
    std::optional<std::uint16_t> OnMouseOutside(const Event& e);
};

class MenuBar : public MenuView {
public:
    MenuBar(const Rect& bounds, std::vector<MenuItem> entries);
    void Draw() override;
    void HandleEvent(Event& event) override;
    // Runs the menu from entry `entry` (pulled down when open is true); returns the command
    // chosen, 0 when none.
    std::uint16_t RunMenu(int entry, bool open);
    std::uint16_t GetHelpCtx() const override;
    std::uint16_t Execute() override;
    // Column where an entry starts.
    int EntryX(int entry) const;
    int EntryAt(Point local) const;
    const std::vector<MenuItem>& Entries() const { return entries_; }

protected:
    bool Horizontal() const override { return true; }
    int ItemAt(Point local) const override { return EntryAt(local); }
    // Pulls the entry's box down; Left and Right in it move to the neighbouring entry's.
    bool OpenSubmenu(std::uint16_t& command) override;

private:
    std::vector<MenuItem> entries_;
    bool active_ = false;
    bool openAtStart_ = false;
};

// A pulled-down menu while it is open.
class MenuBox : public MenuView {
public:
    // The box takes the size its items need, with its top-left corner at `where` (moved left
    // or up as far as needed to fit into `limits`).
    MenuBox(Point where, const Rect& limits, std::vector<MenuItem>* items, MenuView* parent);
    void Draw() override;

protected:
    bool Horizontal() const override { return false; }
    int ItemAt(Point local) const override;
    // Opens the item's box beside this one; Esc or Left there comes back here.
    bool OpenSubmenu(std::uint16_t& command) override;
};

} // namespace tv
