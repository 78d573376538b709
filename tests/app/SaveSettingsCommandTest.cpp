// Command 104: the settings record written to the configuration file, and the two boxes.
#include "app/SaveSettingsCommand.h"

#include "WindowRig.h"
#include "app/HelpContexts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using test_support::ReadAll;

TEST(SaveSettingsCommand, WritesTheRecordAndSaysSo) {
    app_test::WindowRig rig;
    data::ProgSettings settings = data::DefaultSettings(0x0103);
    settings.PortIndex = 1;
    settings.ProgrammedCount = 7;
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Informace"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("Konfigurace byla ulozena."), -1);
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::SettingsSaved);
        rig.h.Key(tv::kbEnter);
    });
    rig.Drive([&] { app::RunSaveSettings(rig.h.App(), settings); });
    const auto bytes = data::EncodeSettings(settings);
    EXPECT_EQ(ReadAll(rig.dir.File("cipovar.cfg")),
              std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

TEST(SaveSettingsCommand, AFailedSaveShowsTheErrorAndKeepsTheOldFile) {
    app_test::WindowRig rig;
    const std::string file = rig.dir.Write("cipovar.cfg", "old settings");
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Chyba"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("Chyba pri ukladani"), -1);
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::SettingsSaveFailed);
        rig.h.Key(tv::kbEnter);
    });
    rig.Drive([&] { app::RunSaveSettings(rig.h.App(), data::DefaultSettings(3)); });
    EXPECT_EQ(ReadAll(file), "old settings");
}

} // namespace
