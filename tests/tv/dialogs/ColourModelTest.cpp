#include "tv/dialogs/ColourModel.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

ColourModel Model(std::vector<std::uint8_t> palette) {
    return ColourModel(
        {{"Desktop", {{"Barva", 1}}}, {"Menu", {{"Normalni", 2}, {"Zakazana", 3}, {"Mimo", 9}}}},
        std::move(palette));
}

TEST(ColourModel, EditsOnlyTheSelectedEntryOfItsCopy) {
    const std::vector<std::uint8_t> original{0x17, 0x70, 0x78, 0x74};
    ColourModel model = Model(original);
    model.SelectGroup(1);
    model.SelectItem(1); // "Zakazana", entry 3
    EXPECT_EQ(model.Attribute(), 0x78);
    model.SetForeground(0x0E);
    model.SetBackground(1);
    EXPECT_EQ(model.Attribute(), 0x1E);
    EXPECT_EQ(model.Palette(), (std::vector<std::uint8_t>{0x17, 0x70, 0x1E, 0x74}));
    EXPECT_EQ(original[2], 0x78);

    model.SelectGroup(0); // back to the first item of a group
    EXPECT_EQ(model.ItemIndex(), 0u);
    EXPECT_EQ(model.Attribute(), 0x17);
}

TEST(ColourModel, KeepsBlinkAndIgnoresEntriesOutsideThePalette) {
    ColourModel model = Model({0x9F, 0x70, 0x78, 0x74});
    model.SetBackground(2);
    EXPECT_EQ(model.Attribute(), 0xAF);
    model.SetForeground(1);
    EXPECT_EQ(model.Attribute(), 0xA1);

    model.SelectGroup(1);
    model.SelectItem(2); // entry 9 of a four-entry palette
    EXPECT_EQ(model.Attribute(), 0);
    model.SetForeground(4);
    EXPECT_EQ(model.Palette(), (std::vector<std::uint8_t>{0xA1, 0x70, 0x78, 0x74}));
}

TEST(ColourModel, MonochromeAttributesRoundTrip) {
    struct Case {
        MonoAttribute attribute;
        std::uint8_t byte;
    };
    const Case cases[] = {{MonoAttribute::Normal, 0x07},
                          {MonoAttribute::Bright, 0x0F},
                          {MonoAttribute::Underline, 0x01},
                          {MonoAttribute::Inverse, 0x70}};
    ColourModel model = Model({0x07, 0x07, 0x07, 0x07});
    for (const Case& c : cases) {
        model.SetMonoAttribute(c.attribute);
        EXPECT_EQ(model.Attribute(), c.byte);
        EXPECT_EQ(MonoAttributeOf(c.byte), c.attribute);
    }
    EXPECT_EQ(MonoAttributeOf(0x1E), MonoAttribute::Inverse); // any background
    EXPECT_EQ(MonoAttributeOf(0x09), MonoAttribute::Underline);
    EXPECT_EQ(MonoAttributeOf(0x0A), MonoAttribute::Bright);
}

} // namespace
} // namespace tv
