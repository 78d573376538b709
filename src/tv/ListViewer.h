#pragma once
// A list of items in one or more columns with an item-text operation a derived list replaces,
// linked to a horizontal and/or vertical scroll bar. Keys: Up/Down, Left/Right (a column at a
// time when there are several), Page Up/Down, Ctrl+Page Up/Down (first and last item), Home,
// End; a click focuses the item under the mouse, a double click (or Space) selects it.
// Colours: 1 items, 2 items while the list is not focused, 3 focused item, 4 selected item,
// 5 column divider.
#include "tv/View.h"

#include <string>

namespace tv {

class ScrollBar;

class ListViewer : public View {
public:
    ListViewer(const Rect& bounds, int columns, ScrollBar* hScrollBar, ScrollBar* vScrollBar);
    void Draw() override;
    void HandleEvent(Event& event) override;
    std::span<const std::uint8_t> GetPalette() const override;

    // The text of item `item`, at most maxWidth cells.
    virtual std::string GetText(int item, int maxWidth);
    // A double click or Space on an item: broadcasts cmListItemSelected to the owner.
    virtual void SelectItem(int item);

    int Range() const { return range_; }
    void SetRange(int count);
    int Focused() const { return focused_; }
    int TopItem() const { return top_; }
    virtual void FocusItem(int item);
    int Columns() const { return columns_; }
    // The cells an item's text gets in a column: all of it but a blank before the text and,
    // in every column but the last, the divider after it.
    int TextRoom(int column) const;
    int ItemAt(Point local) const;

private:
    int Rows() const { return Size().y; }
    int ColumnWidth() const { return Size().x / columns_; }
    void SyncScrollBars();

    int columns_;
    ScrollBar* hScrollBar_;
    ScrollBar* vScrollBar_;
    int range_ = 0;
    int focused_ = 0;
    int top_ = 0;
};

} // namespace tv
