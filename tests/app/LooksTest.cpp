// The palette file, the screen modes and their dialog, the colour dialog and the fade at exit.
#include "LooksFakes.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "app/ScreenLooks.h"
#include "support/FileKinds.h"
#include "support/TempDir.h"
#include "tv/Desktop.h"
#include "tv/testing/Harness.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tv::kbEnter;
using tv::kbEsc;

std::uint16_t AltOf(char letter) {
    return tv::AltKeyOf(static_cast<char32_t>(letter));
}

// In the colour dialog: the first item of the current group one character colour further.
void NextColourAndOk(tv::testing::Harness& h) {
    h.Keys({AltOf('i'), tv::kbRight});
    h.Then([&h] { h.Key(kbEnter); });
}

TEST(Palette, NoFileKeepsTheStandardPalette) {
    test_support::TempDir dir;
    apptest::ProgramRun run(dir);
    run.settings.VideoMode = 0x0003;
    run.looks->LoadPalette();
    run.looks->ApplyVideoMode();
    EXPECT_EQ(run.h.App().PaletteInUse(), tv::StandardPalette(tv::PaletteKind::Colour));
}

TEST(Palette, ColoursChangedAndSavedComeBackAtTheNextStart) {
    test_support::TempDir dir;
    tv::PaletteEntries edited{};
    {
        apptest::ProgramRun run(dir);
        run.settings.VideoMode = 0x0003;
        run.looks->ApplyVideoMode();
        NextColourAndOk(run.h);
        run.h.Drive([&] { return run.looks->Handle(app::cmColors); });
        edited = run.h.App().PaletteInUse();
        EXPECT_NE(edited, tv::StandardPalette(tv::PaletteKind::Colour));
        EXPECT_EQ(edited[0] & 0x0F, (tv::StandardPalette(tv::PaletteKind::Colour)[0] + 1) & 0x0F)
            << "the desktop's colour (entry 1) changed";
        const std::string file = test_support::ReadAll(dir.File(app::kPaletteFileName));
        ASSERT_EQ(file.size(), 136u);
        EXPECT_EQ(static_cast<std::uint8_t>(file[0]), 135);
        EXPECT_EQ(static_cast<std::uint8_t>(file[1]), edited[0]);
    }
    apptest::ProgramRun next(dir);
    next.settings.VideoMode = 0x0003;
    next.looks->LoadPalette();
    next.looks->ApplyVideoMode();
    EXPECT_EQ(next.h.App().PaletteInUse(), edited);
}

TEST(Palette, CancelInTheColourDialogChangesNothing) {
    test_support::TempDir dir;
    apptest::ProgramRun run(dir);
    run.h.Keys({AltOf('i'), tv::kbRight});
    run.h.Then([&] {
        EXPECT_NE(run.h.FindRow("Nastaveni barev"), -1);
        EXPECT_EQ(run.h.App().CurrentHelpContext(), app::hc::Colors);
        EXPECT_NE(run.h.App().GetDesktop()->Current(), nullptr) << "run in the desktop";
        // The four groups in their order.
        int last = -1;
        for (const char* group : {"Desktop", "Menu", "Dialog", "Okna"}) {
            const int row = run.h.FindRow(group);
            EXPECT_GT(row, last) << group;
            last = row;
        }
        run.h.Key(kbEsc);
    });
    run.h.Drive([&] { return run.looks->Handle(app::cmColors); });
    EXPECT_EQ(run.h.App().PaletteInUse(), tv::StandardPalette(tv::PaletteKind::Colour));
    EXPECT_FALSE(std::filesystem::exists(dir.File(app::kPaletteFileName)));
}

TEST(Palette, LaptopColoursGoIntoTheColourPaletteOfTheNextStart) {
    test_support::TempDir dir;
    tv::PaletteEntries monoEdited{};
    {
        apptest::ProgramRun run(dir);
        run.settings.VideoMode = 0x0007;
        run.looks->ApplyVideoMode();
        // The monochrome dialog: "Normalni" -> "Vysviceny" for the desktop.
        run.h.Keys({AltOf('b'), tv::kbDown});
        run.h.Then([&] {
            EXPECT_NE(run.h.FindRow("Vysviceny"), -1);
            run.h.Key(kbEnter);
        });
        run.h.Drive([&] { return run.looks->Handle(app::cmColors); });
        monoEdited = run.h.App().PaletteInUse();
        EXPECT_NE(monoEdited, tv::StandardPalette(tv::PaletteKind::Monochrome));
    }
    apptest::ProgramRun next(dir); // a colour screen, VideoMode 7 from the settings
    next.settings.VideoMode = 0x0007;
    next.looks->LoadPalette();
    tv::Application& app = next.h.App();
    EXPECT_EQ(app.AllPalettes().Of(tv::PaletteKind::Colour), monoEdited);
    next.looks->ApplyVideoMode();
    EXPECT_EQ(app.ScreenMode(), 0x0007);
    EXPECT_EQ(app.PaletteInUse(), tv::StandardPalette(tv::PaletteKind::Monochrome));
    EXPECT_EQ(next.h.Screen().Look(), pc::ScreenLook::Monochrome);
}

TEST(Palette, BadFilesAreIgnoredWhole) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"length 0", std::string(1, '\0') + std::string(135, '\x11')},
        {"length 136", std::string(1, '\x88') + std::string(136, '\x11')},
        {"shorter than its length byte", std::string(1, '\x87') + std::string(134, '\x11')},
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        dir.Write(app::kPaletteFileName, c.bytes);
        apptest::ProgramRun run(dir);
        run.looks->LoadPalette();
        EXPECT_EQ(run.h.App().PaletteInUse(), tv::StandardPalette(tv::PaletteKind::Colour))
            << c.what;
    }
    // A short but whole palette replaces its entries only.
    test_support::TempDir dir;
    dir.Write(app::kPaletteFileName, std::string("\x02\x4E\x5F\x66", 4));
    apptest::ProgramRun run(dir);
    run.looks->LoadPalette();
    tv::PaletteEntries expected = tv::StandardPalette(tv::PaletteKind::Colour);
    expected[0] = 0x4E;
    expected[1] = 0x5F;
    EXPECT_EQ(run.h.App().PaletteInUse(), expected) << "extra bytes after the entries are ignored";
}

TEST(Palette, APaletteFileThatIsNoRegularFileCountsAsMissing) {
    test_support::TempDir dir;
    test_support::EachKindNamed(
        dir.File(app::kPaletteFileName), [&](const test_support::FileKind& kind) {
            SCOPED_TRACE(kind.kind);
            apptest::ProgramRun run(dir);
            run.looks->LoadPalette();
            EXPECT_EQ(run.h.App().PaletteInUse(), tv::StandardPalette(tv::PaletteKind::Colour));
        });
}

// VideoMode's default: the screen the program found, colour or not, and more than 25 lines.
TEST(ScreenMode, TheFrameworkClassifiesTheScreenFoundAtStart) {
    struct Case {
        bool colour;
        int rows;
        std::uint16_t mode;
    };
    const Case cases[] = {
        {true, 25, 0x0003},  {true, 26, 0x0103},  {true, 50, 0x0103},
        {false, 25, 0x0007}, {false, 43, 0x0107},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tv::ClassifyScreen(c.colour, c.rows), c.mode) << c.colour << " " << c.rows;
        tv::testing::Harness h(80, c.rows, c.colour);
        EXPECT_EQ(h.App().ScreenMode(), c.mode) << "the mode in force before any is set";
    }
}

TEST(ScreenMode, VideoModeFromTheFileStartsInItsMode) {
    struct Case {
        std::uint16_t videoMode;
        bool canResize;
        std::uint16_t inForce;
        int rows;
    };
    const Case cases[] = {
        {0x0005, true, 0x0003, 25},
        {0x0002, true, 0x0002, 25},
        {0x0107, true, 0x0107, 50},
        {0x0103, false, 0x0003, 25}, // no 50 lines here: no small-font bit in force
    };
    for (const Case& c : cases) {
        test_support::TempDir dir;
        apptest::ProgramRun run(dir);
        run.h.Screen().AllowRowChanges(c.canResize);
        run.settings.VideoMode = c.videoMode;
        run.looks->LoadPalette();
        run.looks->ApplyVideoMode();
        EXPECT_EQ(run.h.App().ScreenMode(), c.inForce) << std::hex << c.videoMode;
        EXPECT_EQ(run.settings.VideoMode, c.inForce) << std::hex << c.videoMode;
        EXPECT_EQ(run.h.App().Size().y, c.rows) << std::hex << c.videoMode;
    }
}

TEST(ScreenMode, DialogOkAppliesTheModeAndCancelLeavesIt) {
    test_support::TempDir dir;
    apptest::ProgramRun run(dir);
    run.settings.VideoMode = 0x0002;
    run.looks->ApplyVideoMode();
    // Shown as the mode in force: "Cernobily", no small font. Up to "Barevny", Tab to the
    // check box, Space checks it, Enter takes the default button.
    run.h.Then([&] {
        const int title = run.h.FindRow("Mod obrazovky");
        EXPECT_EQ(title, 2);
        EXPECT_EQ(run.h.FindInRow(title, "Mod obrazovky") > 2, true);
        const int row = run.h.FindRow("Cernobily");
        EXPECT_NE(run.h.Row(row).find("(\u2022) Cernobily"), std::string::npos);
        EXPECT_NE(run.h.FindRow("[ ] 43/50 radek"), -1);
        EXPECT_EQ(run.h.App().CurrentHelpContext(), app::hc::ScreenMode);
        run.h.Keys({tv::kbUp, tv::kbTab, tv::kbSpace, kbEnter});
    });
    run.h.Drive([&] { return run.looks->Handle(app::cmScreenMode); });
    EXPECT_EQ(run.h.App().ScreenMode(), 0x0103);
    EXPECT_EQ(run.settings.VideoMode, 0x0103);
    EXPECT_EQ(run.h.App().Size().y, 50);

    run.h.Then([&] {
        EXPECT_NE(run.h.FindRow("[X] 43/50 radek"), -1);
        run.h.Keys({tv::kbDown, kbEsc});
    });
    run.h.Drive([&] { return run.looks->Handle(app::cmScreenMode); });
    EXPECT_EQ(run.settings.VideoMode, 0x0103);
    EXPECT_EQ(run.h.App().ScreenMode(), 0x0103);

    EXPECT_FALSE(run.looks->Handle(app::cmAbout));
}

TEST(ScreenMode, WithoutFiftyLinesTheModeInForceHasNoSmallFont) {
    test_support::TempDir dir;
    apptest::ProgramRun run(dir);
    run.h.Screen().AllowRowChanges(false);
    run.settings.VideoMode = 0x0003;
    run.looks->ApplyVideoMode();
    run.h.Then([&] { run.h.Keys({tv::kbTab, tv::kbSpace, kbEnter}); });
    // The terminal keeps its 25 rows: a box says so.
    run.h.Then([&] {
        const int first = run.h.FindRow("Terminal nelze prepnout");
        ASSERT_NE(first, -1) << run.h.Text();
        EXPECT_NE(run.h.Row(first + 1).find("na 43/50 radek;"), std::string::npos) << run.h.Text();
        EXPECT_NE(run.h.Row(first + 2).find("obrazovka zustava na 25 radcich."), std::string::npos)
            << run.h.Text();
        EXPECT_NE(run.h.FindRow("Informace"), -1);
        EXPECT_EQ(run.h.App().CurrentHelpContext(), app::hc::ScreenMode);
        run.h.Key(kbEnter);
    });
    run.h.Drive([&] { return run.looks->Handle(app::cmScreenMode); });
    EXPECT_EQ(run.settings.VideoMode, 0x0003);
    run.h.Then([&] {
        EXPECT_NE(run.h.FindRow("[ ] 43/50 radek"), -1) << "shown so the next time";
        run.h.Key(kbEsc);
    });
    run.h.Drive([&] { return run.looks->Handle(app::cmScreenMode); });
}

TEST(FadeOut, SixtyFourRetracesToBlackThenTheOldColoursBack) {
    test_support::TempDir dir;
    apptest::ProgramRun run(dir, true, true);
    ASSERT_TRUE(run.looks->VgaPresent());
    const pc::video::DacColours before = run.dacPort.registers;
    run.looks->FadeOut();
    const auto& writes = run.dacPort.writes;
    ASSERT_EQ(writes.size(), 65u);
    EXPECT_EQ(writes[0], before);
    EXPECT_EQ(writes[63], pc::video::DacColours{}) << "black at level 63";
    // Entry 7 (light grey, 42) halfway: 42 + trunc(-42 * 32 / 63) = 21.
    EXPECT_EQ(writes[32][7 * 3], 21);
    for (std::size_t i = 1; i < 64; ++i) {
        EXPECT_LE(writes[i][63 * 3], writes[i - 1][63 * 3]) << "darker each frame";
        EXPECT_EQ(run.dacPort.retracesAtWrite[i], static_cast<int>(i) + 1) << "one retrace each";
    }
    EXPECT_EQ(writes[64], before);
    EXPECT_EQ(run.dacPort.registers, before) << "the DAC holds the colours it held before";
}

TEST(FadeOut, NoVgaNoFade) {
    test_support::TempDir dir;
    apptest::ProgramRun run(dir, true, false);
    EXPECT_FALSE(run.looks->VgaPresent());
    run.looks->FadeOut();
    EXPECT_TRUE(run.dacPort.writes.empty());
}

} // namespace
