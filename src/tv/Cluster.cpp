#include "tv/Cluster.h"

#include "tv/Keys.h"
#include "tv/Text.h"

#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 4> kClusterPalette = {16, 17, 18, 31};
// " [X] " before each item's text, one blank after the widest.
constexpr int kItemExtra = 6;
constexpr int kTextOffset = 5;

} // namespace

Cluster::Cluster(const Rect& bounds, std::vector<std::string> items)
    : View(bounds), items_(std::move(items)) {
    options_ |= Option::Selectable | Option::PostProcess;
    state_ |= State::CursorVisible;
    SetCursor(2, 0);
}

std::span<const std::uint8_t> Cluster::GetPalette() const {
    return kClusterPalette;
}

int Cluster::ColumnWidth(int column) const {
    const int rows = std::max(1, Size().y);
    int widest = 0;
    for (int i = column * rows; i < (column + 1) * rows && i < ItemCount(); ++i) {
        widest = std::max(widest, HotTextWidth(items_[static_cast<std::size_t>(i)]));
    }
    return widest + kItemExtra;
}

Point Cluster::ItemPosition(int item) const {
    const int rows = std::max(1, Size().y);
    const int column = item / rows;
    int x = 0;
    for (int c = 0; c < column; ++c) {
        x += ColumnWidth(c);
    }
    return Point{x, item % rows};
}

int Cluster::TextEnd(int item) const {
    return ItemPosition(item).x + kTextOffset + HotTextWidth(Item(item));
}

int Cluster::ItemAt(Point local) const {
    for (int i = 0; i < ItemCount(); ++i) {
        const Point p = ItemPosition(i);
        const int rows = std::max(1, Size().y);
        if (local.y == p.y && local.x >= p.x && local.x < p.x + ColumnWidth(i / rows)) {
            return i;
        }
    }
    return -1;
}

void Cluster::Draw() {
    const bool focused = Focused();
    const std::uint8_t normal = GetColor(Disabled() ? 4 : 1);
    const std::uint8_t lit = GetColor(2);
    const std::uint8_t hot = GetColor(3);
    FillRect(Extent(), U' ', normal);
    const std::u32string brackets = Brackets();
    for (int i = 0; i < ItemCount(); ++i) {
        const Point p = ItemPosition(i);
        const std::uint8_t attr = (focused && i == sel_) ? lit : normal;
        const int width = ColumnWidth(i / std::max(1, Size().y));
        WriteChar(p.x, p.y, U' ', attr, width - 1);
        WriteChar(p.x + 1, p.y, brackets[0], attr);
        WriteChar(p.x + 2, p.y, Marked(i) ? MarkGlyph() : U' ', attr);
        WriteChar(p.x + 3, p.y, brackets[1], attr);
        WriteHotText(p.x + kTextOffset, p.y, items_[static_cast<std::size_t>(i)], attr, hot);
    }
}

void Cluster::MoveTo(int item) {
    if (item < 0 || item >= ItemCount()) {
        return;
    }
    sel_ = item;
    const Point p = ItemPosition(item);
    SetCursor(p.x + 2, p.y);
    MovedTo(item);
    DrawView();
}

void Cluster::MovedTo(int) {}

int Cluster::ItemOfHotKey(std::uint16_t keyCode) const {
    const char32_t altLetter = LetterOfAltKey(keyCode);
    for (int i = 0; altLetter != 0 && i < ItemCount(); ++i) {
        if (HotLetter(items_[static_cast<std::size_t>(i)]) == altLetter) {
            return i;
        }
    }
    return -1;
}

bool Cluster::TakesHotKey(std::uint16_t keyCode) const {
    return ItemOfHotKey(keyCode) >= 0;
}

void Cluster::HandleEvent(Event& event) {
    if (event.what == EventKind::MouseDown) {
        const int item = ItemAt(MakeLocal(event.where));
        if (item >= 0) {
            MoveTo(item);
            Press(item);
        }
        event.Clear();
        return;
    }
    if (event.what != EventKind::KeyDown) {
        return;
    }
    // Alt+hot letter of an item marks it from anywhere in the dialog.
    if (LetterOfAltKey(event.keyCode) != 0) {
        const int item = ItemOfHotKey(event.keyCode);
        if (item >= 0) {
            Select();
            MoveTo(item);
            Press(item);
            event.Clear();
        }
        return;
    }
    if (!Focused() || ItemCount() == 0) {
        return;
    }
    const int rows = std::max(1, Size().y);
    int target = sel_;
    switch (event.keyCode) {
    case kbUp:
        target = sel_ - 1;
        break;
    case kbDown:
        target = sel_ + 1;
        break;
    case kbLeft:
        target = sel_ - rows;
        break;
    case kbRight:
        target = sel_ + rows;
        break;
    case kbSpace:
        Press(sel_);
        DrawView();
        event.Clear();
        return;
    default:
        return;
    }
    target = (target % ItemCount() + ItemCount()) % ItemCount();
    MoveTo(target);
    event.Clear();
}

void CheckBoxes::SetValue(std::uint32_t value) {
    value_ = value;
    DrawView();
}

void CheckBoxes::Press(int item) {
    value_ ^= 1u << item;
    DrawView();
}

void RadioButtons::SetValue(int value) {
    value_ = value;
    MoveTo(value);
    DrawView();
}

void RadioButtons::Press(int item) {
    value_ = item;
    DrawView();
}

} // namespace tv
