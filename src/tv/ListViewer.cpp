#include "tv/ListViewer.h"

#include "tv/Group.h"
#include "tv/Keys.h"
#include "tv/ScrollBar.h"
#include "tv/Text.h"

#include <algorithm>
#include <array>

namespace tv {

namespace {

constexpr std::array<std::uint8_t, 5> kListPalette = {26, 26, 27, 28, 29};

} // namespace

ListViewer::ListViewer(const Rect& bounds, int columns, ScrollBar* hScrollBar,
                       ScrollBar* vScrollBar)
    : View(bounds), columns_(std::max(1, columns)), hScrollBar_(hScrollBar),
      vScrollBar_(vScrollBar) {
    options_ |= Option::Selectable;
    SyncScrollBars();
}

std::span<const std::uint8_t> ListViewer::GetPalette() const {
    return kListPalette;
}

std::string ListViewer::GetText(int, int) {
    return {};
}

void ListViewer::SelectItem(int) {
    if (Owner() != nullptr) {
        Event selected = Event::Broadcast(cmListItemSelected, this);
        Owner()->HandleEvent(selected);
    }
}

void ListViewer::SetRange(int count) {
    range_ = std::max(0, count);
    focused_ = std::clamp(focused_, 0, std::max(0, range_ - 1));
    top_ = std::clamp(top_, 0, std::max(0, range_ - 1));
    FocusItem(focused_);
}

void ListViewer::FocusItem(int item) {
    const int rows = std::max(1, Rows());
    const int visible = rows * columns_;
    focused_ = std::clamp(item, 0, std::max(0, range_ - 1));
    if (focused_ < top_) {
        top_ = columns_ == 1 ? focused_ : focused_ - focused_ % rows;
    } else if (focused_ >= top_ + visible) {
        top_ = columns_ == 1 ? focused_ - rows + 1
                             : (focused_ - focused_ % rows) - (columns_ - 1) * rows;
    }
    top_ = std::max(0, top_);
    SyncScrollBars();
    DrawView();
}

void ListViewer::SyncScrollBars() {
    const int rows = std::max(1, Rows());
    const int last = std::max(0, range_ - 1);
    if (vScrollBar_ != nullptr) {
        vScrollBar_->SetParams(focused_, 0, last, columns_ == 1 ? rows - 1 : rows * columns_, 1);
    }
    if (hScrollBar_ != nullptr) {
        hScrollBar_->SetParams(focused_, 0, last, rows * columns_, columns_ == 1 ? 1 : rows);
    }
}

int ListViewer::ItemAt(Point local) const {
    const int width = ColumnWidth();
    if (width <= 0 || local.y < 0 || local.y >= Rows() || local.x < 0) {
        return -1;
    }
    const int column = std::min(local.x / width, columns_ - 1);
    return top_ + column * Rows() + local.y;
}

int ListViewer::TextRoom(int column) const {
    const int width = ColumnWidth();
    return (column + 1 < columns_ ? width - 1 : Size().x - column * width) - 1;
}

void ListViewer::Draw() {
    const bool focused = View::Focused();
    const std::uint8_t normal = GetColor(focused ? 1 : 2);
    const std::uint8_t focusAttr = GetColor(3);
    const std::uint8_t selectedAttr = GetColor(4);
    const std::uint8_t divider = GetColor(5);
    const int width = ColumnWidth();
    const int rows = Rows();
    FillRect(Extent(), U' ', normal);
    for (int column = 0; column < columns_; ++column) {
        const int x0 = column * width;
        const int textWidth = TextRoom(column) + 1;
        for (int y = 0; y < rows; ++y) {
            const int item = top_ + column * rows + y;
            if (item >= range_) {
                continue;
            }
            std::uint8_t attr = normal;
            if (focused && item == focused_) {
                attr = focusAttr;
            } else if (item == focused_) {
                attr = selectedAttr; // the item the list keeps while it has no focus
            }
            WriteChar(x0, y, U' ', attr, textWidth);
            WriteText(x0 + 1, y, GetText(item, textWidth - 1), attr, textWidth - 1);
        }
        if (column + 1 < columns_) {
            for (int y = 0; y < rows; ++y) {
                WriteChar(x0 + width - 1, y, U'\u2502', divider);
            }
        }
    }
}

void ListViewer::HandleEvent(Event& event) {
    if (event.what == EventKind::MouseDown) {
        const int item = ItemAt(MakeLocal(event.where));
        if (item >= 0 && item < range_) {
            FocusItem(item);
            if (event.doubleClick) {
                SelectItem(item);
                event.Clear();
                return;
            }
        }
        // Dragging moves the focus along; held above or below the list it scrolls.
        Event e = event;
        while (TrackMouse(e)) {
            const Point p = MakeLocal(e.where);
            if (p.y < 0 || p.y >= Rows()) {
                if (e.what == EventKind::MouseAuto && range_ > 0) {
                    FocusItem(focused_ + (p.y < 0 ? -1 : 1));
                }
                continue;
            }
            const int under = ItemAt(Point{std::clamp(p.x, 0, Size().x - 1), p.y});
            if (under >= 0 && under < range_) {
                FocusItem(under);
            }
        }
        event.Clear();
        return;
    }
    if (event.what == EventKind::Broadcast && event.command == cmScrollBarChanged &&
        event.infoPtr != nullptr &&
        (event.infoPtr == vScrollBar_ || event.infoPtr == hScrollBar_)) {
        FocusItem(static_cast<ScrollBar*>(event.infoPtr)->Value());
        return;
    }
    if (event.what != EventKind::KeyDown || !View::Focused()) {
        return;
    }
    const int rows = std::max(1, Rows());
    const int page = rows * columns_;
    int target = focused_;
    switch (event.keyCode) {
    case kbUp:
        target = focused_ - 1;
        break;
    case kbDown:
        target = focused_ + 1;
        break;
    case kbLeft:
        if (columns_ == 1) {
            return;
        }
        target = focused_ - rows;
        break;
    case kbRight:
        if (columns_ == 1) {
            return;
        }
        target = focused_ + rows;
        break;
    case kbPgUp:
        target = focused_ - page;
        break;
    case kbPgDn:
        target = focused_ + page;
        break;
    case kbCtrlPgUp:
        target = 0;
        break;
    case kbCtrlPgDn:
        target = range_ - 1;
        break;
    case kbHome:
        target = top_;
        break;
    case kbEnd:
        target = std::min(range_ - 1, top_ + page - 1);
        break;
    case kbSpace:
        if (range_ > 0) {
            SelectItem(focused_);
        }
        event.Clear();
        return;
    default:
        return;
    }
    if (range_ > 0) {
        FocusItem(target);
    }
    event.Clear();
}

} // namespace tv
