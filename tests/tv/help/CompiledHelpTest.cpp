// The help file that tv_compile_help made from sample-help.txt during the build.
#include "support/FileKinds.h"
#include "support/TempDir.h"
#include "tv/help/HelpFile.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(CompiledHelp, BuildTurnsTheSourceIntoAReadableHelpFile) {
    std::string error;
    const auto file = HelpFile::Load(SAMPLE_HELP_FILE, error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->TopicNumbers(), (std::vector<std::uint16_t>{1, 2, 3}));
    const HelpTopic index = file->Topic(1);
    ASSERT_EQ(index.crossRefs.size(), 1u);
    EXPECT_EQ(index.crossRefs[0].target, 2);
    EXPECT_EQ(index.paragraphs[0].text, "Sample index, see the second topic.");
}

TEST(CompiledHelp, AHelpFileThatIsNoRegularFileIsNotOpened) {
    test_support::TempDir dir;
    test_support::EachKindNamed(dir.File("CIPOVAR.HLP"), [&](const test_support::FileKind& kind) {
        std::string error;
        EXPECT_FALSE(HelpFile::Load(dir.File("CIPOVAR.HLP"), error)) << kind.kind;
        EXPECT_EQ(error, "cannot open " + dir.File("CIPOVAR.HLP")) << kind.kind;
    });
}

} // namespace
} // namespace tv
