// The About box, the counter of its hidden picture, and the picture on the VESA screen.
#include "LooksFakes.h"
#include "app/HelpContexts.h"
#include "app/ScreenLooks.h"
#include "app/SplashPicture.h"
#include "support/TempDir.h"
#include "tv/Desktop.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct TempDirHolder {
    test_support::TempDir dir;
};

struct AboutRun : TempDirHolder, apptest::ProgramRun {
    AboutRun() : apptest::ProgramRun(dir) {
        settings.VideoMode = 0x0003;
        looks->ApplyVideoMode();
    }

    // About from the menu: true when it showed the About box (closed with Enter), false
    // when it showed the picture (left with Esc) or nothing.
    bool About() {
        bool boxShown = false;
        h.Then([&] {
            boxShown = h.FindRow("Programator AT89CX051") != -1;
            h.Key(boxShown ? tv::kbEnter : tv::kbEsc);
        });
        h.Drive([&] {
            looks->ShowAbout();
            return 0;
        });
        DrainQueue();
        return boxShown;
    }
    // Takes the keys handed on to the application out of its queue.
    void DrainQueue() {
        tv::Event event;
        pending.clear();
        h.Screen().PushKey(0); // the end mark, read once the queue is empty
        for (h.App().GetEvent(event); event.what == tv::EventKind::KeyDown && event.keyCode != 0;
             h.App().GetEvent(event)) {
            pending.push_back(event.keyCode);
        }
    }

    std::vector<std::uint16_t> pending;
};

TEST(About, TheBoxStandsAtThreeOneOfTheDesktopWithItsLines) {
    AboutRun run;
    tv::testing::Harness& h = run.h;
    const int top = h.App().GetDesktop()->Bounds().a.y + 1; // (3,1) of the desktop
    h.Then([&] {
        // Columns 3 to 42, 15 rows.
        EXPECT_EQ(h.Glyph(3, top), U'\u2554');
        EXPECT_EQ(h.Glyph(42, top + 14), U'\u255D');
        EXPECT_EQ(h.Glyph(43, top + 1), U'\u2591') << "no wider";
        EXPECT_NE(h.Cells(3, top, 40).find("Informace"), std::string::npos);
        const char* lines[] = {"Programator AT89CX051", "Verze 2.5 rev. 2", "", "Naprogramoval",
                               "Projekt cipovar pro Linux"};
        const int first = h.FindRow("Programator AT89CX051");
        ASSERT_EQ(first, top + 2);
        for (int i = 0; i < 5; ++i) {
            const std::string line = lines[i];
            const std::string inside = h.Cells(6, first + i, 34);
            if (!line.empty()) {
                // Centred in the text area (columns 6 to 39).
                const int at = h.FindInRow(first + i, line);
                EXPECT_LE(std::abs((at - 6) - (34 - static_cast<int>(line.size()) - (at - 6))), 1)
                    << line;
            } else {
                EXPECT_EQ(inside.find_first_not_of(' '), std::string::npos);
            }
        }
        EXPECT_NE(h.FindRow("licenci MIT"), -1);
        EXPECT_NE(h.Cells(3, top + 12, 40).find("OK"), std::string::npos);
        EXPECT_EQ(h.App().CurrentHelpContext(), app::hc::About);
        h.Key(tv::kbEnter);
    });
    h.Drive([&] {
        run.looks->ShowAbout();
        return 0;
    });
}

TEST(About, TheHiddenSequenceShowsThePictureAndStepsOutOfOrderDoNothing) {
    AboutRun run;
    app::SplashCountdown& count = run.countdown;
    EXPECT_TRUE(run.About()) << "start-up";
    EXPECT_EQ(count.Value(), 4);
    EXPECT_TRUE(run.About());
    EXPECT_EQ(count.Value(), 3);
    EXPECT_TRUE(run.About()) << "a second About in a row";
    EXPECT_EQ(count.Value(), 3);
    // Out of order: Cancel of the settings dialog and a cancelled erase before any error box.
    count.SettingsCancelled();
    count.EraseCancelled();
    EXPECT_EQ(count.Value(), 3);
    count.SettingsErrorClosed();
    count.EraseCancelled();
    EXPECT_EQ(count.Value(), 2);
    count.SettingsCancelled();
    count.SettingsErrorClosed();
    EXPECT_EQ(count.Value(), 1);
    count.EraseCancelled();
    EXPECT_EQ(count.Value(), 0);
    EXPECT_TRUE(run.vesa.modes.empty());
    EXPECT_FALSE(run.About()) << "the picture";
    EXPECT_EQ(run.vesa.modes, (std::vector<std::uint16_t>{0x101, 0x0003}));
    EXPECT_EQ(count.Value(), 3);
    EXPECT_EQ(run.pending, std::vector<std::uint16_t>{tv::kbEsc}) << "Esc reaches the application";
    // And again after the same four steps.
    count.SettingsErrorClosed();
    count.SettingsCancelled();
    count.EraseCancelled();
    EXPECT_FALSE(run.About());
    EXPECT_EQ(run.vesa.modes.size(), 4u);
    EXPECT_TRUE(run.About());
}

TEST(Splash, PictureCentredOnAClearedScreenThroughTheWindows) {
    AboutRun run;
    run.vesa.granularityKb = 4; // 16 positions a 64 KB window
    app::Splash& splash = run.looks->Picture();
    run.vesa.SetMode(0x101);
    run.h.Screen().PushKey(tv::kbEsc);
    splash.ShowSplash();
    ASSERT_TRUE(splash.ModeAvailable());
    const auto& picture = app::SplashPicture();
    ASSERT_EQ(picture.size(), 54220u);
    EXPECT_EQ(picture[0] | (picture[1] << 8), 204);
    EXPECT_EQ(picture[2] | (picture[3] << 8), 262);
    const std::uint8_t* pixels = picture.data() + app::kSplashPixelsOffset;
    long inside = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            const std::uint8_t shown = run.vesa.frame[static_cast<std::size_t>(y * 640 + x)];
            if (x >= 218 && x <= 421 && y >= 109 && y <= 370) {
                ASSERT_EQ(shown, pixels[(y - 109) * 204 + (x - 218)]) << x << "," << y;
                ++inside;
            } else {
                ASSERT_EQ(shown, 0) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(inside, 204 * 262);
    // Offsets 69978 (first pixel) to 237221 (last): windows 1, 2 and 3, each selected once.
    EXPECT_EQ(run.vesa.windows, (std::vector<std::uint16_t>{16, 32, 48}));
    EXPECT_EQ(run.vesa.presented, 1);
    // The DAC took the picture's colours, red first, after a retrace.
    ASSERT_EQ(run.dacPort.writes.size(), 1u);
    for (std::size_t entry : {0u, 4u, 100u, 255u}) {
        EXPECT_EQ(run.dacPort.writes[0][entry * 3], picture[4 + entry * 3 + 2]);
        EXPECT_EQ(run.dacPort.writes[0][entry * 3 + 2], picture[4 + entry * 3]);
    }
    EXPECT_EQ(run.dacPort.retracesAtWrite[0], 1);

    // A drawing selects its first window even when it is the one selected last.
    run.vesa.windows.clear();
    splash.PutVesaPixel(0, 110, 5); // offset 70400: window 1
    splash.PutVesaPixel(1, 110, 5);
    splash.DrawSplash();
    EXPECT_EQ(run.vesa.windows, (std::vector<std::uint16_t>{16, 16, 32, 48}));
}

TEST(Splash, AMouseButtonEndsThePictureAndIsNotPassedOn) {
    AboutRun run;
    run.h.Screen().PushMouse(pc::InputKind::MouseMove, 3, 3, 0);
    run.h.Screen().PushMouse(pc::InputKind::MouseDown, 3, 3);
    run.looks->Picture().ShowSplash();
    EXPECT_EQ(run.vesa.modes.back(), 0x0003);
    run.DrainQueue();
    EXPECT_TRUE(run.pending.empty());
}

TEST(Splash, WithoutVesaNothingIsShownAndTheCounterIsThree) {
    AboutRun run;
    run.vesa.offered = false;
    for (int i = 0; i < 5; ++i) {
        run.countdown.AboutRequested();
        run.countdown.SettingsErrorClosed();
        run.countdown.SettingsCancelled();
        run.countdown.EraseCancelled();
    }
    ASSERT_EQ(run.countdown.Value(), 0);
    run.h.Screen().PushKey(tv::kbEsc);
    run.looks->ShowAbout();
    EXPECT_TRUE(run.vesa.modes.empty());
    EXPECT_EQ(run.countdown.Value(), 3);
    run.DrainQueue();
    EXPECT_EQ(run.pending, std::vector<std::uint16_t>{tv::kbEsc}) << "the key was not taken";
}

TEST(Splash, AfterThePictureTheScreenIsBackInVideoMode) {
    AboutRun run;
    run.settings.VideoMode = 0x0103;
    run.looks->ApplyVideoMode();
    run.h.App().SetScreenMode(0x0003); // whatever the picture left
    while (run.countdown.Value() != 0) {
        run.countdown.AboutRequested();
        run.countdown.SettingsErrorClosed();
        run.countdown.SettingsCancelled();
        run.countdown.EraseCancelled();
    }
    run.h.Screen().PushKey(tv::kbEnter);
    run.looks->ShowAbout();
    EXPECT_EQ(run.h.App().ScreenMode(), 0x0103);
    EXPECT_EQ(run.h.App().Size().y, 50);
}

} // namespace
