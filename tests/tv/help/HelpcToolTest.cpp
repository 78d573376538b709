// Runs the helpc tool itself: the build relies on its exit code, its message and on it
// leaving no help file behind when the source is broken.
#include "support/RunProgram.h"
#include "tv/help/HelpFile.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int exitCode;
    std::string errors;
};

class HelpcTool : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) /
               ("helpc-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return dir_ / name;
    }

    ToolRun Helpc(const fs::path& source, const fs::path& output) {
        const test_support::Finished run =
            test_support::RunCommand({HELPC_PATH, source.string(), output.string()});
        return {run.exitCode, run.err};
    }

    fs::path dir_;
};

TEST_F(HelpcTool, WritesAHelpFileTheViewerCanRead) {
    const fs::path output = dir_ / "OUT.HLP";
    const ToolRun run =
        Helpc(Write("ok.txt", ".topic 1\nIndex {more|2}\n.topic 2\nMore.\n"), output);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    std::string error;
    const auto file = tv::HelpFile::Load(output.string(), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->Topic(1).crossRefs.at(0).target, 2);
}

TEST_F(HelpcTool, BrokenSourceNamesItsLineAndKeepsTheOldFile) {
    const fs::path output = Write("OUT.HLP", "old");
    const fs::path source = Write("bad.txt", ".topic 1\nfine\n.topic 1\n");
    const ToolRun run = Helpc(source, output);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errors,
              source.string() + ":3: error: topic 1 is defined twice (first on line 1)\n");
    std::ostringstream kept;
    kept << std::ifstream(output).rdbuf();
    EXPECT_EQ(kept.str(), "old");
}

TEST_F(HelpcTool, MissingSourceIsAUsageError) {
    const ToolRun run = Helpc(dir_ / "none.txt", dir_ / "OUT.HLP");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("cannot open"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir_ / "OUT.HLP"));
}

// An output that cannot be replaced (here a folder of that name) fails the run with the cause
// and leaves nothing beside it.
TEST_F(HelpcTool, OutputThatCannotBeWrittenFailsAndLeavesNoTemporaryFile) {
    fs::create_directory(dir_ / "OUT.HLP");
    const ToolRun run = Helpc(Write("ok.txt", ".topic 1\nIndex\n"), dir_ / "OUT.HLP");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("cannot write " + (dir_ / "OUT.HLP").string() + ": "),
              std::string::npos)
        << run.errors;
    EXPECT_TRUE(fs::is_directory(dir_ / "OUT.HLP"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 2)
        << "only the source and the folder";
}

} // namespace
