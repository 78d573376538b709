// `cmake --install` puts the English help beside the Czech one in the data directory, where the
// installed cipovar speaking English finds it.
#include "app/console/ConsoleStartup.h"
#include "app/console/ProgramPath.h"
#include "pc/language/Language.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(InstalledHelp, TheEnglishHelpLiesBesideTheCzechWhereEnglishFindsIt) {
    test_support::TempDir prefix;
    const test_support::Finished install = test_support::RunProgram(
        CMAKE_BINARY, {"--install", BUILD_DIR, "--prefix", prefix.File("usr")},
        prefix.Path().string());
    ASSERT_EQ(install.exitCode, 0) << install.out << install.err;
    const std::string data = prefix.File("usr/" INSTALL_DATADIR "/cipovar/");
    const std::string bin = prefix.File("usr/" INSTALL_BINDIR "/");
    EXPECT_EQ(test_support::ReadAll(data + "CIPOVAR-EN.HLP"),
              test_support::ReadAll(BUILT_ENGLISH_HELP_FILE));
    EXPECT_TRUE(std::filesystem::exists(data + "CIPOVAR.HLP"));
    for (const auto& [language, file] : {std::pair{pc::Language::English, "CIPOVAR-EN.HLP"},
                                         std::pair{pc::Language::Czech, "CIPOVAR.HLP"}}) {
        pc::ScopedLanguage chosen(language);
        EXPECT_EQ(app::ProgramFile(bin, app::HelpFileBaseName()), data + file);
    }
}

} // namespace
