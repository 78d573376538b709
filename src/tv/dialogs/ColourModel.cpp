#include "tv/dialogs/ColourModel.h"

#include <algorithm>

namespace tv {

std::uint8_t MonoAttributeByte(MonoAttribute attribute) {
    switch (attribute) {
    case MonoAttribute::Normal:
        return 0x07;
    case MonoAttribute::Bright:
        return 0x0F;
    case MonoAttribute::Underline:
        return 0x01;
    case MonoAttribute::Inverse:
        return 0x70;
    }
    return 0x07;
}

MonoAttribute MonoAttributeOf(std::uint8_t attribute) {
    if ((attribute & 0x70) != 0) {
        return MonoAttribute::Inverse;
    }
    if ((attribute & 0x07) == 0x01) {
        return MonoAttribute::Underline;
    }
    if ((attribute & 0x08) != 0) {
        return MonoAttribute::Bright;
    }
    return MonoAttribute::Normal;
}

ColourModel::ColourModel(std::vector<ColourGroup> groups, std::vector<std::uint8_t> palette)
    : groups_(std::move(groups)), palette_(std::move(palette)) {}

void ColourModel::SelectGroup(std::size_t group) {
    if (group < groups_.size()) {
        group_ = group;
        item_ = 0;
    }
}

void ColourModel::SelectItem(std::size_t item) {
    if (group_ < groups_.size() && item < groups_[group_].items.size()) {
        item_ = item;
    }
}

std::uint8_t* ColourModel::Selected() {
    if (group_ >= groups_.size() || item_ >= groups_[group_].items.size()) {
        return nullptr;
    }
    const int entry = groups_[group_].items[item_].entry;
    if (entry < 1 || static_cast<std::size_t>(entry) > palette_.size()) {
        return nullptr;
    }
    return &palette_[static_cast<std::size_t>(entry - 1)];
}

std::uint8_t ColourModel::Attribute() const {
    const std::uint8_t* selected = const_cast<ColourModel*>(this)->Selected();
    return selected ? *selected : 0;
}

void ColourModel::Set(std::uint8_t attribute) {
    if (std::uint8_t* selected = Selected()) {
        *selected = attribute;
    }
}

void ColourModel::SetForeground(int colour) {
    Set(static_cast<std::uint8_t>((Attribute() & 0xF0) | (std::clamp(colour, 0, 15))));
}

void ColourModel::SetBackground(int colour) {
    Set(static_cast<std::uint8_t>((Attribute() & 0x8F) | (std::clamp(colour, 0, 7) << 4)));
}

void ColourModel::SetMonoAttribute(MonoAttribute attribute) {
    Set(MonoAttributeByte(attribute));
}

} // namespace tv
