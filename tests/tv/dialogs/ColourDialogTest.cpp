#include "tv/dialogs/ColourDialog.h"

#include "tv/Application.h"
#include "tv/Keys.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

std::vector<ColourGroup> Groups() {
    return {{"Desktop", {{"Barva", 1}}},
            {"Menu", {{"Normalni", 2}, {"Zakazana", 3}, {"Zkracena volba", 4}}}};
}

std::uint16_t AltOf(char letter) {
    return AltKeyOf(static_cast<char32_t>(letter));
}

TEST(ColourDialog, EditsItsCopyOnlyAndShowsTheSample) {
    testing::Harness h;
    Application& app = h.App();
    const PaletteEntries before = app.PaletteInUse();
    ColourDialog dialog(Groups(), before, false);
    // Group "Menu", item "Zakazana" (entry 3), character colour one to the right, background
    // one down (four colours a row).
    h.Keys({kbDown, AltOf('p'), kbDown, AltOf('i'), kbRight, AltOf('a'), kbDown});
    // Moves that would leave a selector change nothing.
    const int foreground = (before[2] & 0x0F) + 1 < 16 ? (before[2] & 0x0F) + 1 : 15;
    const int background =
        ((before[2] >> 4) & 0x07) + 4 < 8 ? ((before[2] >> 4) & 0x07) + 4 : (before[2] >> 4) & 0x07;
    const auto expected =
        static_cast<std::uint8_t>((before[2] & 0x80) | (background << 4) | foreground);
    h.Then([&] {
        EXPECT_EQ(dialog.Model().Attribute(), expected);
        const int row = h.FindRow("Text Text");
        ASSERT_NE(row, -1);
        EXPECT_EQ(h.Attr(h.FindInRow(row, "Text Text"), row), expected);
        EXPECT_NE(h.FindRow("Nastaveni barev"), -1);
        h.Key(kbEnter);
    });
    EXPECT_EQ(h.Exec(dialog), cmOK);

    PaletteEntries edited = before;
    edited[2] = expected;
    EXPECT_EQ(dialog.Palette(), edited);
    EXPECT_EQ(app.PaletteInUse(), before); // applying it is the caller's choice
}

TEST(ColourDialog, MonochromeScreenOffersTheFourAttributes) {
    testing::Harness h;
    PaletteEntries palette{};
    palette.fill(0x07);
    ColourDialog dialog(Groups(), palette, true);
    h.Keys({AltOf('b'), kbDown, kbDown}); // "Normalni" -> "Vysviceny" -> "Podtrzeny"
    h.Then([&] {
        for (const char* item : {"Normalni", "Vysviceny", "Podtrzeny", "Inverzni"}) {
            EXPECT_NE(h.FindRow(item), -1) << item;
        }
        EXPECT_EQ(h.FindRow("Inkoust"), -1);
        h.Key(kbEsc);
    });
    EXPECT_EQ(h.Exec(dialog), cmCancel);
    EXPECT_EQ(dialog.Palette()[0], 0x01); // "Desktop"/"Barva" underlined
    EXPECT_EQ(dialog.Palette()[1], 0x07);
}

} // namespace
} // namespace tv
