#pragma once
// The colour dialog's model: groups of items given by the caller, each item naming one entry
// of the palette, edited on the dialog's own copy of that palette. The caller applies the copy
// (Palette()) only when the dialog ends with OK.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tv {

struct ColourItem {
    std::string name;
    int entry = 0; // palette entry, counted from 1
};

struct ColourGroup {
    std::string name;
    std::vector<ColourItem> items;
};

// The four attributes a monochrome screen can show, in the order the dialog offers them.
enum class MonoAttribute { Normal, Bright, Underline, Inverse };
std::uint8_t MonoAttributeByte(MonoAttribute attribute);
// The offered attribute closest to what an attribute byte looks like on a monochrome screen.
MonoAttribute MonoAttributeOf(std::uint8_t attribute);

class ColourModel {
public:
    // palette[0] is entry 1. Items naming an entry outside the palette show as attribute 0
    // and cannot be changed.
    ColourModel(std::vector<ColourGroup> groups, std::vector<std::uint8_t> palette);

    const std::vector<ColourGroup>& Groups() const { return groups_; }
    std::size_t GroupIndex() const { return group_; }
    std::size_t ItemIndex() const { return item_; }
    // Choosing a group selects its first item.
    void SelectGroup(std::size_t group);
    void SelectItem(std::size_t item);

    // The attribute of the selected item (0 without one).
    std::uint8_t Attribute() const;
    int Foreground() const { return Attribute() & 0x0F; }
    int Background() const { return (Attribute() >> 4) & 0x07; }
    // 0-15; keeps the background and the blink bit.
    void SetForeground(int colour);
    // 0-7; keeps the character colour and the blink bit.
    void SetBackground(int colour);
    void SetMonoAttribute(MonoAttribute attribute);

    const std::vector<std::uint8_t>& Palette() const { return palette_; }

private:
    std::uint8_t* Selected();
    void Set(std::uint8_t attribute);

    std::vector<ColourGroup> groups_;
    std::vector<std::uint8_t> palette_;
    std::size_t group_ = 0;
    std::size_t item_ = 0;
};

} // namespace tv
