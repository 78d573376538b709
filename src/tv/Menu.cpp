#include "tv/Menu.h"

#include "pc/screen/InputEvent.h"
#include "tv/Application.h"
#include "tv/Keys.h"
#include "tv/ModalLoop.h"
#include "tv/Text.h"

#include <array>
#include <optional>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 6> kMenuPalette = {2, 3, 4, 5, 6, 7};

std::uint16_t FindKey(const std::vector<MenuItem>& items, std::uint16_t keyCode,
                      const View& asker) {
    for (const MenuItem& item : items) {
        if (item.IsSubmenu()) {
            if (const std::uint16_t found = FindKey(item.items, keyCode, asker)) {
                return found;
            }
        } else if (item.keyCode != 0 && item.keyCode == keyCode && item.command != 0 &&
                   asker.CommandEnabled(item.command)) {
            return item.command;
        }
    }
    return 0;
}

} // namespace

MenuItem MenuCommand(std::string name, std::uint16_t command, std::uint16_t keyCode,
                     std::string keyText, std::uint16_t helpCtx) {
    MenuItem item;
    item.name = std::move(name);
    item.command = command;
    item.keyCode = keyCode;
    item.keyText = std::move(keyText);
    item.helpCtx = helpCtx;
    return item;
}

MenuItem SubMenu(std::string name, std::uint16_t helpCtx, std::vector<MenuItem> items) {
    MenuItem item;
    item.name = std::move(name);
    item.helpCtx = helpCtx;
    item.items = std::move(items);
    return item;
}

MenuItem MenuSeparator() {
    return MenuItem{};
}

// --- MenuView ---

MenuView::MenuView(const Rect& bounds, std::vector<MenuItem>* items, MenuView* parent)
    : View(bounds), items_(items), parent_(parent) {
    options_ |= Option::Overlay;
}

std::span<const std::uint8_t> MenuView::GetPalette() const {
    return kMenuPalette;
}

std::uint16_t MenuView::GetHelpCtx() const {
    if (items_ != nullptr && current_ >= 0 && current_ < static_cast<int>(items_->size())) {
        return (*items_)[static_cast<std::size_t>(current_)].helpCtx;
    }
    return View::GetHelpCtx();
}

bool MenuView::ItemEnabled(const MenuItem& item) const {
    return !item.IsSeparator() &&
           (item.IsSubmenu() || item.command == 0 || CommandEnabled(item.command));
}

const MenuView* MenuView::Root() const {
    const MenuView* v = this;
    while (v->parent_ != nullptr) {
        v = v->parent_;
    }
    return v;
}

std::uint16_t MenuView::CommandOfKey(std::uint16_t keyCode) const {
    return keyCode == 0 ? 0 : FindKey(*Root()->items_, keyCode, *this);
}

void MenuView::Step(int delta) {
    const int n = static_cast<int>(items_->size());
    if (n == 0) {
        return;
    }
    int i = current_;
    for (int k = 0; k < n; ++k) {
        i = ((i + delta) % n + n) % n;
        if (!(*items_)[static_cast<std::size_t>(i)].IsSeparator()) {
            current_ = i;
            DrawView();
            return;
        }
    }
}

int MenuView::ItemWithHotLetter(char32_t letter) const {
    if (letter == 0) {
        return -1;
    }
    for (std::size_t i = 0; i < items_->size(); ++i) {
        const MenuItem& item = (*items_)[i];
        if (!item.IsSeparator() && HotLetter(item.name) == FoldCase(letter)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// --- MenuBar ---

MenuBar::MenuBar(const Rect& bounds, std::vector<MenuItem> entries)
    : MenuView(bounds, nullptr, nullptr), entries_(std::move(entries)) {
    items_ = &entries_;
    options_ |= Option::PreProcess;
}

int MenuBar::EntryX(int entry) const {
    int x = 1;
    for (int i = 0; i < entry && i < static_cast<int>(entries_.size()); ++i) {
        x += HotTextWidth(entries_[static_cast<std::size_t>(i)].name) + 2;
    }
    return x;
}

int MenuBar::EntryAt(Point local) const {
    if (local.y != 0) {
        return -1;
    }
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const int x = EntryX(i);
        if (local.x >= x &&
            local.x < x + HotTextWidth(entries_[static_cast<std::size_t>(i)].name) + 2) {
            return i;
        }
    }
    return -1;
}

std::uint16_t MenuBar::GetHelpCtx() const {
    return active_ ? MenuView::GetHelpCtx() : View::GetHelpCtx();
}

void MenuBar::Draw() {
    WriteChar(0, 0, U' ', GetColor(1), Size().x);
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const MenuItem& entry = entries_[static_cast<std::size_t>(i)];
        const bool lit = active_ && i == current_;
        const bool enabled = ItemEnabled(entry);
        const std::uint8_t attr = GetColor(lit ? (enabled ? 4 : 5) : (enabled ? 1 : 2));
        const std::uint8_t hot = enabled ? GetColor(lit ? 6 : 3) : attr;
        const int x = EntryX(i);
        WriteChar(x, 0, U' ', attr);
        const int end = WriteHotText(x + 1, 0, entry.name, attr, hot);
        WriteChar(end, 0, U' ', attr);
    }
}

void MenuBar::HandleEvent(Event& event) {
    auto issue = [this](std::uint16_t command) {
        if (command != 0 && CommandEnabled(command)) {
            PutEvent(Event::Command(command));
        }
    };
    if (event.what == EventKind::KeyDown) {
        const int entry = ItemWithHotLetter(LetterOfAltKey(event.keyCode));
        if (entry >= 0) {
            event.Clear();
            const MenuItem& item = entries_[static_cast<std::size_t>(entry)];
            issue(item.IsSubmenu() ? RunMenu(entry, true) : item.command);
            return;
        }
        if (const std::uint16_t command = CommandOfKey(event.keyCode)) {
            event = Event::Command(command);
        }
        return;
    }
    if (event.IsCommand(cmMenu)) {
        event.Clear();
        issue(RunMenu(0, false));
        return;
    }
    if (event.what == EventKind::MouseDown) {
        const int entry = EntryAt(MakeLocal(event.where));
        event.Clear();
        if (entry >= 0) {
            const MenuItem& item = entries_[static_cast<std::size_t>(entry)];
            issue(item.IsSubmenu() ? RunMenu(entry, true) : item.command);
        }
    }
}

std::uint16_t MenuBar::RunMenu(int entry, bool open) {
    Application* app = App();
    if (app == nullptr || entries_.empty()) {
        return 0;
    }
    active_ = true;
    current_ = std::clamp(entry, 0, static_cast<int>(entries_.size()) - 1);
    openAtStart_ = open;
    DrawView();
    const std::uint16_t command = app->ExecView(*this);
    active_ = false;
    current_ = -1;
    DrawView();
    return command;
}

std::uint16_t MenuBar::Execute() {
    std::uint16_t command = 0;
    if (openAtStart_ && entries_[static_cast<std::size_t>(current_)].IsSubmenu() &&
        OpenSubmenu(command)) {
        return command;
    }
    return MenuView::Execute();
}

bool MenuBar::OpenSubmenu(std::uint16_t& command) {
    Application* app = App();
    for (;;) {
        if (app == nullptr || app->Terminating()) {
            command = 0;
            return true;
        }
        MenuItem& item = entries_[static_cast<std::size_t>(current_)];
        if (!item.IsSubmenu()) {
            return false; // moved onto an entry without a box: it waits, highlighted
        }
        MenuBox box(MakeGlobal(Point{EntryX(current_) - 1, 1}), app->Extent(), &item.items, this);
        command = app->ExecView(box);
        switch (box.LastOutcome()) {
        case Outcome::Chosen:
            outcome_ = Outcome::Chosen;
            return true;
        case Outcome::Left:
            Step(-1);
            continue;
        case Outcome::Right:
            Step(1);
            continue;
        case Outcome::BarEntry: {
            current_ = box.BarEntryWanted();
            DrawView();
            const MenuItem& wanted = entries_[static_cast<std::size_t>(current_)];
            if (!wanted.IsSubmenu()) {
                command = wanted.command;
                outcome_ = Outcome::Chosen;
                return true;
            }
            continue;
        }
        case Outcome::Escape:
        case Outcome::Outside:
            command = 0;
            outcome_ = box.LastOutcome();
            return true;
        }
    }
}

// --- MenuBox ---

MenuBox::MenuBox(Point where, const Rect& limits, std::vector<MenuItem>* items, MenuView* parent)
    : MenuView(Rect{}, items, parent) {
    int nameWidth = 0;
    int keyWidth = 0;
    for (const MenuItem& item : *items) {
        nameWidth = std::max(nameWidth, HotTextWidth(item.name));
        keyWidth = std::max(keyWidth, item.IsSubmenu() ? 1 : TextWidth(item.keyText));
    }
    const int inner = 2 + nameWidth + (keyWidth > 0 ? 2 + keyWidth : 0) + 2;
    const int width = inner + 2;
    const int height = static_cast<int>(items->size()) + 2;
    const int x = std::max(limits.a.x, std::min(where.x, limits.b.x - width));
    const int y = std::max(limits.a.y, std::min(where.y, limits.b.y - height));
    ChangeBounds(Rect{x, y, x + width, y + height});
    state_ |= State::Shadow;
    current_ = -1;
    Step(1);
}

int MenuBox::ItemAt(Point local) const {
    const int i = local.y - 1;
    if (i < 0 || i >= static_cast<int>(items_->size()) ||
        (*items_)[static_cast<std::size_t>(i)].IsSeparator()) {
        return -1;
    }
    return i;
}

void MenuBox::Draw() {
    const std::uint8_t frame = GetColor(1);
    const int width = Size().x;
    const int height = Size().y;
    WriteChar(0, 0, U'\u250C', frame);
    WriteChar(1, 0, U'\u2500', frame, width - 2);
    WriteChar(width - 1, 0, U'\u2510', frame);
    WriteChar(0, height - 1, U'\u2514', frame);
    WriteChar(1, height - 1, U'\u2500', frame, width - 2);
    WriteChar(width - 1, height - 1, U'\u2518', frame);
    for (int i = 0; i < static_cast<int>(items_->size()); ++i) {
        const MenuItem& item = (*items_)[static_cast<std::size_t>(i)];
        const int y = i + 1;
        if (item.IsSeparator()) {
            WriteChar(0, y, U'\u251C', frame);
            WriteChar(1, y, U'\u2500', frame, width - 2);
            WriteChar(width - 1, y, U'\u2524', frame);
            continue;
        }
        const bool lit = i == current_;
        const bool enabled = ItemEnabled(item);
        const std::uint8_t attr = GetColor(lit ? (enabled ? 4 : 5) : (enabled ? 1 : 2));
        const std::uint8_t hot = enabled ? GetColor(lit ? 6 : 3) : attr;
        WriteChar(0, y, U'\u2502', frame);
        WriteChar(width - 1, y, U'\u2502', frame);
        WriteChar(1, y, U' ', attr, width - 2);
        WriteHotText(3, y, item.name, attr, hot);
        if (item.IsSubmenu()) {
            WriteChar(width - 4, y, U'\u25BA', attr);
        } else if (!item.keyText.empty()) {
            WriteText(width - 3 - TextWidth(item.keyText), y, item.keyText, attr);
        }
    }
}

bool MenuBox::OpenSubmenu(std::uint16_t& command) {
    Application* app = App();
    MenuItem& item = (*items_)[static_cast<std::size_t>(current_)];
    MenuBox sub(MakeGlobal(Point{Size().x - 2, current_ + 1}), app->Extent(), &item.items, this);
    command = app->ExecView(sub);
    if (sub.LastOutcome() == Outcome::Escape || sub.LastOutcome() == Outcome::Left) {
        DrawView();
        return false;
    }
    outcome_ = sub.LastOutcome();
    barEntry_ = sub.BarEntryWanted();
    return true;
}

// --- the menu loop ---

std::uint16_t MenuView::Finish(Outcome outcome, std::uint16_t command) {
    outcome_ = outcome;
    return command;
}

bool MenuView::Choose(std::uint16_t& command) {
    if (current_ < 0) {
        return false;
    }
    const MenuItem& item = (*items_)[static_cast<std::size_t>(current_)];
    if (item.IsSubmenu()) {
        return OpenSubmenu(command);
    }
    if (!ItemEnabled(item)) {
        return false;
    }
    outcome_ = Outcome::Chosen;
    command = item.command;
    return true;
}

std::optional<std::uint16_t> MenuView::ChooseCurrent() {
    std::uint16_t command = 0;
    if (Choose(command)) {
        return command;
    }
    return std::nullopt;
}

const MenuBar* MenuView::OpeningBar() const {
    return Root() != this ? dynamic_cast<const MenuBar*>(Root()) : nullptr;
}

std::uint16_t MenuView::Execute() {
    const std::optional<std::uint16_t> command =
        RunModalLoop<std::uint16_t>(*this, [this](Event& e) -> std::optional<std::uint16_t> {
            switch (e.what) {
            case EventKind::KeyDown:
                return OnKey(e);
            case EventKind::MouseDown:
            case EventKind::MouseUp:
            case EventKind::MouseMove:
                return ContainsMouse(e) ? OnMouse(e) : OnMouseOutside(e);
            case EventKind::Command:
                // A command from elsewhere (a status-line key): close the menu, let it through.
                PutEvent(e);
                return Finish(Outcome::Outside);
            default:
                return std::nullopt;
            }
        });
    return command ? *command : Finish(Outcome::Escape);
}

std::optional<std::uint16_t> MenuView::OnKey(const Event& e) {
    const bool horizontal = Horizontal();
    const std::uint16_t previousKey = horizontal ? kbLeft : kbUp;
    const std::uint16_t nextKey = horizontal ? kbRight : kbDown;
    if (e.keyCode == previousKey || e.keyCode == nextKey) {
        Step(e.keyCode == previousKey ? -1 : 1);
        return std::nullopt;
    }
    if (e.keyCode == kbEsc) {
        return Finish(Outcome::Escape);
    }
    const bool onSubmenu =
        current_ >= 0 && (*items_)[static_cast<std::size_t>(current_)].IsSubmenu();
    if (!horizontal && (e.keyCode == kbLeft || (e.keyCode == kbRight && !onSubmenu))) {
        return Finish(e.keyCode == kbLeft ? Outcome::Left : Outcome::Right);
    }
    if (e.keyCode == kbEnter || e.keyCode == (horizontal ? kbDown : kbRight)) {
        return ChooseCurrent();
    }
    if (const std::uint16_t keyCommand = CommandOfKey(e.keyCode)) {
        return Finish(Outcome::Chosen, keyCommand);
    }
    return OnLetter(e);
}

std::optional<std::uint16_t> MenuView::OnLetter(const Event& e) {
    const char32_t altLetter = LetterOfAltKey(e.keyCode);
    // A box opened from the bar hands Alt with another entry's letter back to the bar.
    if (const MenuBar* bar = OpeningBar(); altLetter != 0 && bar != nullptr) {
        const std::vector<MenuItem>& entries = bar->Entries();
        for (int entry = 0; entry < static_cast<int>(entries.size()); ++entry) {
            if (HotLetter(entries[static_cast<std::size_t>(entry)].name) == altLetter) {
                barEntry_ = entry;
                return Finish(Outcome::BarEntry);
            }
        }
    }
    const int found = ItemWithHotLetter(altLetter != 0 ? altLetter : e.character);
    if (found < 0) {
        return std::nullopt;
    }
    current_ = found;
    DrawView();
    return ChooseCurrent();
}

std::optional<std::uint16_t> MenuView::OnMouse(const Event& e) {
    const int found = ItemAt(MakeLocal(e.where));
    if (Horizontal()) {
        // The bar acts on a press: the entry opens or issues its command.
        if (e.what != EventKind::MouseDown) {
            return std::nullopt;
        }
        if (found < 0) {
            return Finish(Outcome::Outside);
        }
        current_ = found;
        DrawView();
        return ChooseCurrent();
    }
    // A box follows the mouse and acts on the release.
    if (found >= 0 && found != current_) {
        current_ = found;
        DrawView();
    }
    if (e.what == EventKind::MouseUp && found >= 0) {
        return ChooseCurrent();
    }
    return std::nullopt;
}

std::optional<std::uint16_t> MenuView::OnMouseOutside(const Event& e) {
    if (e.what != EventKind::MouseDown) {
        return std::nullopt;
    }
    // A press on another entry of the bar that opened this box goes to that entry.
    if (const MenuBar* bar = OpeningBar(); bar != nullptr && bar->ContainsMouse(e)) {
        const int entry = bar->EntryAt(bar->MakeLocal(e.where));
        if (entry >= 0 && entry != bar->CurrentIndex()) {
            barEntry_ = entry;
            return Finish(Outcome::BarEntry);
        }
    }
    return Finish(Outcome::Outside);
}

} // namespace tv
