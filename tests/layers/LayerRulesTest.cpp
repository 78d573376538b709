// The layer rules of the README's layout section hold in the source tree, and the check that
// says so sees a use across the layers that a row does not allow.
#include "layers/LayerRules.h"

#include "support/TempDir.h"

#include <filesystem>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::string Readme() {
    return test_support::ReadAll(CIPOVAR_SOURCE_DIR "/README.md");
}

TEST(LayerRules, TheSourceTreeKeepsTheReadmesTable) {
    const std::vector<layers::Rule> rules = layers::ReadRules(Readme());
    ASSERT_FALSE(rules.empty()) << "no layer table in the README's layout section";
    EXPECT_THAT(layers::Violations(CIPOVAR_SOURCE_DIR "/src", rules), IsEmpty());
}

TEST(LayerRules, EveryTargetSeesOnlyTheIncludeRootsItsRowAllows) {
    const std::string exported = test_support::ReadAll(CIPOVAR_INCLUDE_ROOTS);
    ASSERT_NE(exported.find("\tboard\t"), std::string::npos) << "no list of include roots";
    EXPECT_THAT(layers::RootViolations(exported, layers::ReadRules(Readme())), IsEmpty());
}

// A small tree: a board driver that includes and links the framework, under a table that
// forbids it.
class SmallTree : public testing::Test {
protected:
    void Add(const std::string& file, const std::string& text) {
        const std::filesystem::path path = dir_.Path() / "src" / file;
        std::filesystem::create_directories(path.parent_path());
        dir_.Write(("src/" + file), text);
    }
    std::vector<std::string> Check(const std::string& rows) {
        return layers::Violations(dir_.Path() / "src",
                                  layers::ReadRules("## Layout\n\n| Folder | May use | Never |\n"
                                                    "|---|---|---|\n" +
                                                    rows + "\n## Licence\n| `board` | `tv` | |\n"));
    }
    void SetUp() override {
        Add("pc/clock/Clock.h", "#pragma once\n");
        Add("pc/clock/CMakeLists.txt", "add_library(pc_clock STATIC Clock.cpp)\n");
        Add("pc/clock/Clock.cpp", "#include \"pc/clock/Clock.h\"\n");
        Add("tv/View.h", "#pragma once\n#include \"pc/clock/Clock.h\"\n");
        Add("tv/CMakeLists.txt", "add_library(tv STATIC View.cpp testing/Harness.cpp)\n"
                                 "target_link_libraries(tv PUBLIC pc_clock GTest::gtest)\n");
        Add("board/Link.cpp", "#include \"Link.h\"\n#include \"pc/clock/Clock.h\"\n");
        Add("board/CMakeLists.txt", "# links nothing of the framework: tv\n"
                                    "add_library(board STATIC Link.cpp)\n"
                                    "target_link_libraries(board PRIVATE pc_clock)\n");
    }

    test_support::TempDir dir_;
};

constexpr const char* kRows = "| `pc/clock` | nothing | `board` |\n"
                              "| `tv` | `pc/clock` | `board` |\n"
                              "| `board` | `pc/*` | `tv/*` |\n";

TEST_F(SmallTree, UsesTheRowsAllowPass) {
    EXPECT_THAT(Check(kRows), IsEmpty());
}

TEST_F(SmallTree, AnIncludeOrALinkAcrossTheRulesIsNamed) {
    Add("board/Link.h", "#pragma once\n\n  #  include \"tv/View.h\"\n");
    Add("board/CMakeLists.txt", "add_library(board STATIC Link.cpp)\n"
                                "target_link_libraries(board PRIVATE pc_clock PUBLIC\n  tv)\n");
    EXPECT_THAT(Check(kRows),
                ElementsAre("board/CMakeLists.txt: board links tv, which board may not use",
                            "board/Link.h:3: includes tv/View.h, which board may not use"));
}

TEST_F(SmallTree, AnIncludeInAngleBracketsIsCheckedLikeOneInQuotes) {
    Add("board/Link.cpp", "#include <vector>\n#include <gtest/gtest.h>\n#include <tv/View.h>\n"
                          "#include<pc/clock/Clock.h>\n");
    EXPECT_THAT(Check(kRows),
                ElementsAre("board/Link.cpp:3: includes tv/View.h, which board may not use"));
}

TEST_F(SmallTree, APublicLinkThatNoHeaderNeedsIsNamed) {
    // The framework's header includes the clock, so its PUBLIC link is needed; the board's
    // headers include nothing of the clock, so its link must stay PRIVATE.
    Add("board/Link.h", "#pragma once\n");
    Add("board/CMakeLists.txt", "add_library(board STATIC Link.cpp)\n"
                                "target_link_libraries(board PRIVATE pc_clock)\n");
    EXPECT_THAT(Check(kRows), IsEmpty());
    Add("board/CMakeLists.txt", "add_library(board STATIC Link.cpp)\n"
                                "target_link_libraries(board pc_clock)\n");
    EXPECT_THAT(Check(kRows), ElementsAre("board/CMakeLists.txt: board links pc_clock PUBLIC, "
                                          "which no header of board includes"));
}

TEST_F(SmallTree, APlatformFolderThatReachesUpIsNamed) {
    Add("pc/clock/Clock.cpp", "#include \"board/Link.h\"\n");
    EXPECT_THAT(Check(kRows), ElementsAre("pc/clock/Clock.cpp:1: includes board/Link.h, "
                                          "which pc/clock may not use"));
}

TEST_F(SmallTree, TheTableItselfIsChecked) {
    Add("wave/Trace.cpp", "\n");
    EXPECT_THAT(Check("| `pc/clock` | nothing | `board` |\n"
                      "| `tv` | `pc/clock`, `board` | `board` |\n"
                      "| `board` | `pc/*`, `sim` | `tv/*` |\n"
                      "| `menuprog` | nothing | |\n"),
                ElementsAre("README: board may use sim, which is no folder of the table",
                            "README: the row of menuprog names a folder that holds no source",
                            "README: tv may use board, which its row says it never uses",
                            "wave/Trace.cpp: its folder has no row in the layer table"));
}

TEST_F(SmallTree, ASubfolderWithoutARowFollowsItsParentAndOneWithARowItsOwn) {
    Add("tv/testing/Harness.cpp", "#include \"tv/View.h\"\n#include \"board/Link.h\"\n");
    EXPECT_THAT(Check(kRows), ElementsAre("tv/testing/Harness.cpp:2: includes board/Link.h, "
                                          "which tv may not use"));
    EXPECT_THAT(Check(std::string(kRows) + "| `tv/testing` | `tv`, `board` | |\n"),
                ElementsAre("tv/CMakeLists.txt: tv links pc_clock PUBLIC, which no header of "
                            "tv/testing includes",
                            "tv/CMakeLists.txt: tv links pc_clock, which tv/testing may not use"));
}

// Include roots as the build exports them: a root handed on to a folder whose row does not
// allow it is named, whether or not any source includes from it yet.
TEST(IncludeRoots, ARootBeyondTheRowIsNamed) {
    const std::vector<layers::Rule> rules =
        layers::ReadRules("## Layout\n| `pc/clock` | nothing | `board` |\n"
                          "| `pc/screen` | `pc/clock` | `board` |\n"
                          "| `board` | `pc/clock` | `pc/screen` |\n"
                          "| `tv/help` | `pc/screen` | `board` |\n");
    const std::string roots = "/b/include-roots/pc_clock;/b/include-roots/pc_screen";
    EXPECT_THAT(layers::RootViolations("pc_screen\tpc/screen\t/b/include-roots/pc_screen;"
                                       "/b/include-roots/pc_clock;/usr/include/sixel\n"
                                       "helpc\ttv/help\t/b/include-roots/tv_help;" +
                                           std::string("/b/include-roots/pc_screen\n"),
                                       rules),
                IsEmpty());
    EXPECT_THAT(layers::RootViolations("board\tboard\t/b/include-roots/board;" + roots + "\n" +
                                           "board_test\tboard/test\t/b/include-roots/wave\n" +
                                           "odd\tmenuprog\t\n",
                                       rules),
                ElementsAre("include roots: board sees pc/screen, which board may not use",
                            "include roots: board_test sees /b/include-roots/wave, the root of "
                            "no folder of the table",
                            "include roots: target odd lies in menuprog, which has no row in the "
                            "layer table"));
}

} // namespace
