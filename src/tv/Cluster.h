#pragma once
// Check boxes and radio buttons. Items are laid out in columns by the height of the view (a
// one-row view puts them side by side); each column is as wide as its widest item plus six.
// Up/Down and Left/Right move among the items, Space marks (radio buttons are marked by
// moving), a click marks the item under the mouse, Alt+hot letter of an item marks it.
// Colours: 1 item, 2 item while focused, 3 hot letter, 4 disabled.
#include "tv/View.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tv {

class Cluster : public View {
public:
    Cluster(const Rect& bounds, std::vector<std::string> items);
    void Draw() override;
    void HandleEvent(Event& event) override;
    bool TakesHotKey(std::uint16_t keyCode) const override;
    std::span<const std::uint8_t> GetPalette() const override;

    int ItemCount() const { return static_cast<int>(items_.size()); }
    const std::string& Item(int item) const { return items_[static_cast<std::size_t>(item)]; }
    virtual bool Marked(int item) const = 0;
    virtual void Press(int item) = 0;
    // Where an item starts, in local coordinates.
    Point ItemPosition(int item) const;
    int ItemAt(Point local) const;
    // One past the last cell of an item's text, in local coordinates.
    int TextEnd(int item) const;

protected:
    // The mark between the brackets for a marked item, and the brackets.
    virtual char32_t MarkGlyph() const = 0;
    virtual std::u32string Brackets() const = 0;
    // Called when the cursor moves to another item.
    virtual void MovedTo(int item);
    void MoveTo(int item);

private:
    int ColumnWidth(int column) const;
    // The item whose hot letter Alt+letter keyCode is, -1 when none.
    int ItemOfHotKey(std::uint16_t keyCode) const;

    std::vector<std::string> items_;
    int sel_ = 0;
};

class CheckBoxes : public Cluster {
public:
    using Cluster::Cluster;
    // Bit n is item n.
    std::uint32_t Value() const { return value_; }
    void SetValue(std::uint32_t value);
    bool Marked(int item) const override { return ((value_ >> item) & 1u) != 0; }
    void Press(int item) override;

protected:
    char32_t MarkGlyph() const override { return U'X'; }
    std::u32string Brackets() const override { return U"[]"; }

private:
    std::uint32_t value_ = 0;
};

class RadioButtons : public Cluster {
public:
    using Cluster::Cluster;
    // The marked item.
    int Value() const { return value_; }
    void SetValue(int value);
    bool Marked(int item) const override { return item == value_; }
    void Press(int item) override;

protected:
    char32_t MarkGlyph() const override { return U'\u2022'; }
    std::u32string Brackets() const override { return U"()"; }
    void MovedTo(int item) override { Press(item); }

private:
    int value_ = 0;
};

} // namespace tv
