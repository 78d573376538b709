// The memory viewer: the dump lines of the whole working memory, every byte drawn as its code
// page 437 glyph, the list keys, and the viewer's help topic.
#include "app/MemoryViewer.h"

#include "WindowRig.h"
#include "pc/screen/CellBuffer.h"
#include "tv/Text.h"

#include <gtest/gtest.h>
#include <string>

namespace {

std::u32string Glyphs(const std::string& utf8) {
    return tv::DecodeUtf8(utf8);
}

TEST(MemoryViewer, LinesShowAddressHexAndGlyphsOfAllSixteenBytes) {
    data::Image buffer{};
    buffer.fill(0xFF);
    std::string erased = "0000  ";
    for (int i = 0; i < 16; ++i) {
        erased += "FF ";
    }
    EXPECT_EQ(Glyphs(app::MemoryLineText(buffer, 0)),
              Glyphs(erased) + U" " + std::u32string(16, pc::Cp437Glyph(0xFF)));

    for (std::size_t i = 0; i < 16; ++i) {
        buffer[0x3FF0 + i] = static_cast<std::uint8_t>(i == 0 ? 0x07 : i == 1 ? 0x0D : i * 0x11);
    }
    buffer[0x3FFF] = 0x1B;
    const std::u32string last = Glyphs(app::MemoryLineText(buffer, 1023));
    ASSERT_EQ(last.size(), 71u) << "the layout never shifts";
    EXPECT_EQ(last.substr(0, 54), Glyphs("3FF0  07 0D 22 33 44 55 66 77 88 99 AA BB CC DD EE 1B "));
    EXPECT_EQ(last[54], U' ');
    EXPECT_EQ(last[55], U'\u2022') << "0x07";
    EXPECT_EQ(last[56], U'\u266A') << "0x0D";
    EXPECT_EQ(last[70], U'\u2190') << "0x1B";
    EXPECT_EQ(last[57], U'"');
}

TEST(MemoryViewer, ShowsTheDumpAndScrollsToTheLastLineWhateverTheChipSize) {
    app_test::WindowRig rig;
    data::WorkData work;
    work.Erase();
    work.WorkBuffer[0] = 0x07;
    work.WorkBuffer[1] = 0x0D;
    work.WorkBuffer[2] = 0x1B;
    work.WorkBuffer[0x3FFF] = 0x41;
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Prohlizeni obsahu pracovni pameti"), -1) << rig.h.Text();
        const int heading = rig.h.FindRow("Adr.  Data (Sestnactkove)");
        ASSERT_EQ(heading, 2);
        EXPECT_EQ(rig.h.FindInRow(heading, "Adr."), 4);
        EXPECT_EQ(rig.h.FindInRow(heading, "(Znakove)"), 59);
        // The first line, right under the heading, lines up with it.
        EXPECT_EQ(rig.h.FindInRow(3, "0000  07 0D 1B FF"), 4) << rig.h.Row(3);
        EXPECT_EQ(rig.h.FindInRow(heading, "Data"), 10) << "over the first hexadecimal byte";
        EXPECT_EQ(rig.h.Glyph(59, 3), U'\u2022');
        EXPECT_EQ(rig.h.Glyph(60, 3), U'\u266A');
        EXPECT_EQ(rig.h.Glyph(61, 3), U'\u2190');
        EXPECT_EQ(rig.h.Glyph(62, 3), pc::Cp437Glyph(0xFF));
        EXPECT_EQ(rig.h.Glyph(74, 3), pc::Cp437Glyph(0xFF)) << "the last byte of the line";
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), 14);
        rig.h.Key(tv::kbCtrlPgDn);
    });
    rig.h.Then([&] {
        const int y = rig.h.FindRow("3FF0  FF");
        ASSERT_GE(y, 0) << rig.h.Text();
        EXPECT_EQ(rig.h.Glyph(74, y), U'A');
        EXPECT_EQ(rig.h.FindRow("07F0"), -1) << "past the 2 KB chip to the end";
        rig.h.Key(tv::kbCtrlPgUp);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindInRow(3, "0000"), 4);
        rig.h.Key(tv::kbTab);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), 14) << "whichever control has the focus";
        rig.h.Key(tv::kbEnter);
    });
    rig.Drive([&] { app::ShowMemory(rig.h.App(), work); });
    EXPECT_FALSE(rig.h.EndedByScript()) << "Enter closed the viewer";

    for (const std::uint16_t key : {tv::kbEnter, tv::kbEsc}) {
        rig.h.Key(key); // with the list focused
        rig.Drive([&] { app::ShowMemory(rig.h.App(), work); });
        EXPECT_FALSE(rig.h.EndedByScript()) << key;
    }
}

} // namespace
