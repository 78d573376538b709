// Disk and device errors on the status line: the message, Enter retrying and Esc giving up.
#include "tv/DiskError.h"

#include "ShellApp.h"
#include "tv/Text.h"
#include "tv/testing/Harness.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

TEST(DiskErrorTest, StatusLineShowsTheMessageAndTheChoiceUntilAnswered) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    h.Then([&] {
        const std::string status = h.Row(24);
        EXPECT_EQ(status.find(" Disk v jednotce /media/usb je chráněn proti zápisu"), 0u) << status;
        EXPECT_EQ(h.FindInRow(24, "Enter Znovu  Esc Zrušit"), 80 - 23 - 1);
        // The keys of the choice are drawn as hot letters.
        EXPECT_EQ(h.Attr(h.FindInRow(24, "Enter"), 24), app.PaletteInUse()[4 - 1]);
        h.Key(tv::kbEnter);
    });
    EXPECT_TRUE(h.Drive([&] { return tv::AskDiskError(app, 0, "/media/usb"); }));
    h.Then([&] {
        EXPECT_EQ(h.Row(24).find("Disk v jednotce"), std::string::npos) << "the line is back";
        EXPECT_NE(h.Row(24).find("F1 Napoveda"), std::string::npos);
    });
    h.Run();

    h.Key(tv::kbEsc);
    EXPECT_FALSE(h.Drive([&] { return tv::AskDiskError(app, 11, "/"); }));
}

TEST(DiskErrorTest, ALongMessageIsCutWithTheMarkOneBlankBeforeTheChoice) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    const std::string choice = " Enter Znovu  Esc Zrušit ";
    // A mount point deep down: its path gives way from the left, the message stays whole.
    const std::string drive = "/media/someone/THE LONGEST LABEL A USB STICK EVER HAD";
    h.Then([&] {
        const std::string status = h.Row(24);
        EXPECT_EQ(status, " Disk v jednotce \u2026TICK EVER HAD je chráněn proti zápisu" + choice)
            << status;
        h.Key(tv::kbEsc);
    });
    EXPECT_FALSE(h.Drive([&] { return tv::AskDiskError(app, 0, drive); }));

    // Any text too long for its room ends in the mark.
    const int room = app.GetStatusLine()->RetryMessageRoom();
    EXPECT_EQ(room, 80 - tv::TextWidth(choice) - 1);
    const std::string message(100, 'x');
    h.Then([&] {
        EXPECT_EQ(h.Row(24), " " + std::string(room - 1, 'x') + "\u2026" + choice);
        h.Key(tv::kbEsc);
    });
    EXPECT_FALSE(h.Drive([&] { return app.GetStatusLine()->AskRetry(message); }));
}

TEST(DiskErrorTest, MessagesFitTheirRoom) {
    // A drive too long for a useful tail: the message's end gives way.
    EXPECT_EQ(tv::DiskErrorMessage(0, "/mnt/usb", 20), "Disk v jednotce /mn\u2026");
    EXPECT_EQ(tv::DiskErrorMessage(0, "/mnt/usb", 100), tv::DiskErrorMessage(0, "/mnt/usb"));
    EXPECT_EQ(tv::DiskErrorMessage(11, "/a/very/long/mount/point", 30),
              "Chyba čtení z disku \u2026unt/point");
}

TEST(DiskErrorTest, RetryRunsTheOperationAgainUntilItSucceedsOrTheUserGivesUp) {
    tv::testing::Harness h;
    tvtest::ShellApp app(h.Screen(), h.Clock());
    h.Attach(app);
    const std::string dir = std::filesystem::temp_directory_path().string();
    int calls = 0;
    auto failTwice = [&] { return pc::FileResult::FromErrno(++calls <= 2 ? EROFS : 0); };
    const auto retry = [&](bool writing, const std::function<pc::FileResult()>& operation) {
        return h.Drive(
            [&] { return tv::RetryOnDiskError(app, dir + "/x", writing, operation).Error(); });
    };
    h.Keys({tv::kbEnter, tv::kbEnter});
    EXPECT_EQ(retry(true, failTwice), 0);
    EXPECT_EQ(calls, 3);

    calls = 0;
    h.Key(tv::kbEsc);
    EXPECT_EQ(retry(true, failTwice), EROFS);
    EXPECT_EQ(calls, 1);

    calls = 0;
    auto missing = [&] {
        ++calls;
        return pc::FileResult::Failure(ENOENT);
    };
    EXPECT_EQ(retry(false, missing), ENOENT);
    EXPECT_EQ(calls, 1) << "a missing file is no disk error: no question";
}

struct ErrnoCase {
    int errnoValue;
    bool writing;
    std::optional<int> number;
};

class DiskErrorNumberTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(DiskErrorNumberTest, MapsErrno) {
    EXPECT_EQ(tv::DiskErrorNumber(GetParam().errnoValue, GetParam().writing), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Errors, DiskErrorNumberTest,
                         ::testing::Values(ErrnoCase{EROFS, true, 0}, ErrnoCase{EIO, true, 10},
                                           ErrnoCase{EIO, false, 11},
                                           ErrnoCase{ENOMEDIUM, false, 2},
                                           ErrnoCase{ENOSPC, true, 10}, ErrnoCase{ENXIO, false, 14},
                                           ErrnoCase{ENOENT, false, std::nullopt},
                                           ErrnoCase{EACCES, true, std::nullopt}));

TEST(DiskErrorTest, MessagesTakeTheDrive) {
    EXPECT_EQ(tv::DiskErrorMessage(2, "/mnt"), "Disk v jednotce /mnt není připraven");
    EXPECT_EQ(tv::DiskErrorMessage(9, "/mnt"), "Tiskárna nemá papír");
    EXPECT_EQ(tv::DiskErrorMessage(15, "A"), "Vlož disketu do mechaniky A");
    EXPECT_EQ(tv::DiskErrorMessage(3, "B"), tv::DiskErrorMessage(1, "B"));
}

TEST(DiskErrorTest, DriveIsTheMountPointOfTheFile) {
    EXPECT_EQ(tv::DriveOf("/"), "/");
    const std::string drive = tv::DriveOf("/proc/self/status");
    EXPECT_EQ(drive, "/proc");
    EXPECT_EQ(tv::DriveOf("/proc/no/such/file"), "/proc") << "the nearest existing parent";
}

} // namespace
