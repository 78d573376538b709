// The platform's file safety: only regular files are opened for reading, and a file is
// replaced whole or not at all, in place where no temporary file can be made beside it.
#include "pc/files/FileReplace.h"
#include "pc/files/RegularFile.h"
#include "support/FileKinds.h"
#include "support/LockedDirectory.h"
#include "support/TempDir.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::ReadAll;
using test_support::TempDir;

namespace fs = std::filesystem;

std::size_t EntriesIn(const fs::path& directory) {
    return static_cast<std::size_t>(
        std::distance(fs::directory_iterator(directory), fs::directory_iterator()));
}

TEST(RegularFile, ReadsARegularFileAndNoMoreThanAsked) {
    TempDir dir;
    const std::string file = dir.Write("a.bin", std::string(5000, 'x'));
    pc::RegularFile opened(file);
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_TRUE(opened.Opened().Succeeded());
    EXPECT_EQ(opened.Size(), 5000u);
    std::uint8_t bytes[2048];
    EXPECT_EQ(opened.ReadUpTo(bytes, sizeof bytes), 2048u);
    EXPECT_TRUE(opened.Reads().Succeeded());
    EXPECT_EQ(pc::RegularFile(dir.File("none")).Opened().Error(), ENOENT);
}

TEST(RegularFile, AHugeSparseFileCostsOnlyWhatIsRead) {
    TempDir dir;
    const std::string file = dir.File("sparse.bin");
    const std::uintmax_t size = std::uintmax_t{50} << 30; // 50 GB, no block on the disk
    ASSERT_EQ(truncate(dir.Write("sparse.bin", "").c_str(), static_cast<off_t>(size)), 0);
    pc::RegularFile opened(file);
    ASSERT_TRUE(opened.IsOpen());
    EXPECT_EQ(opened.Size(), size) << "the size is the file system's, not counted";
    std::uint8_t bytes[2048];
    EXPECT_EQ(opened.ReadUpTo(bytes, sizeof bytes), 2048u);
}

TEST(RegularFile, EveryOtherKindIsRefusedAndNoneBlocks) {
    TempDir dir;
    for (const test_support::FileKind& kind : test_support::SpecialFiles(dir.Path())) {
        SCOPED_TRACE(kind.kind);
        pc::RegularFile opened(kind.path);
        EXPECT_FALSE(opened.IsOpen());
        EXPECT_TRUE(pc::IsNotRegularFile(opened.Opened())) << opened.Opened().Error();
        EXPECT_EQ(opened.Size(), 0u);
        std::uint8_t byte = 0;
        EXPECT_EQ(opened.ReadUpTo(&byte, 1), 0u);
    }
    EXPECT_EQ(pc::RegularFile(dir.File("folder")).Opened().Error(), EISDIR);
}

TEST(OpenRegularForWriting, OpensOrMakesARegularFileOnlyAndEmptiesNothing) {
    TempDir dir;
    for (const test_support::FileKind& kind : test_support::SpecialFiles(dir.Path())) {
        SCOPED_TRACE(kind.kind);
        for (const bool create : {false, true}) {
            errno = 0;
            EXPECT_EQ(pc::OpenRegularForWriting(kind.path, create), -1);
            EXPECT_TRUE(pc::IsNotRegularFile(pc::FileResult::FromErrno(errno))) << errno;
        }
    }
    const std::string file = dir.Write("kept.txt", "kept");
    const int fd = pc::OpenRegularForWriting(file, false);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(ReadAll(file), "kept");
    EXPECT_EQ(pc::OpenRegularForWriting(dir.File("new.txt"), false), -1);
    EXPECT_EQ(errno, ENOENT);
    const int made = pc::OpenRegularForWriting(dir.File("new.txt"), true);
    ASSERT_GE(made, 0);
    close(made);
    EXPECT_TRUE(fs::is_regular_file(dir.File("new.txt")));
}

TEST(ReplaceFile, WritesANewFileAndReplacesAnOldOneWhole) {
    TempDir dir;
    const std::string file = dir.File("out.bin");
    ASSERT_TRUE(pc::ReplaceFile(file, "first").Succeeded());
    ASSERT_TRUE(pc::ReplaceFile(file, "second, longer").Succeeded());
    EXPECT_EQ(ReadAll(file), "second, longer");
    // A name as long as a directory entry may be still gets its temporary file.
    const std::string longName = dir.File(std::string(NAME_MAX, 'n'));
    ASSERT_TRUE(pc::ReplaceFile(longName, "long").Succeeded());
    ASSERT_TRUE(pc::ReplaceFile(longName, "longer").Succeeded());
    EXPECT_EQ(ReadAll(longName), "longer");
    EXPECT_EQ(EntriesIn(dir.Path()), 2u) << "no temporary file is left";
    EXPECT_EQ(pc::ReplaceFile("", "x").Error(), ENOENT);
}

TEST(ReplaceFile, ATargetThatIsNoRegularFileIsRefusedAndLeftAsItWas) {
    TempDir dir;
    const std::vector<test_support::FileKind> kinds = test_support::SpecialFiles(dir.Path());
    for (const test_support::FileKind& kind : kinds) {
        SCOPED_TRACE(kind.kind);
        struct stat before {};
        ASSERT_EQ(lstat(kind.path.c_str(), &before), 0);
        const pc::FileResult result = pc::ReplaceFile(kind.path, "data");
        EXPECT_TRUE(pc::IsNotRegularFile(result)) << result.Error();
        struct stat after {};
        ASSERT_EQ(lstat(kind.path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(EntriesIn(dir.Path()), 4u) << "the four special files, no temporary file";
}

TEST(ReplaceFile, WhereNoTemporaryFileCanBeMadeTheFileIsWrittenInPlace) {
    test_support::LockedDirectory dir;
    const std::string file = dir.WritableFile("cipovar.cfg", "the old contents, long");
    struct stat before {};
    ASSERT_EQ(stat(file.c_str(), &before), 0);
    EXPECT_EQ(test_support::AsUserInChild([&] { return pc::ReplaceFile(file, "new"); }), 0);
    EXPECT_EQ(ReadAll(file), "new") << "cut to the new length";
    EXPECT_EQ(
        test_support::AsUserInChild([&] { return pc::ReplaceFile(file, "newer and longer still"); }),
        0);
    EXPECT_EQ(ReadAll(file), "newer and longer still");
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the same file, written in place";
    EXPECT_EQ(after.st_mode, before.st_mode);

    // A file that is not there yet cannot be made in such a directory.
    EXPECT_EQ(
        test_support::AsUserInChild([&] { return pc::ReplaceFile(dir.Path() / "new.bin", "x"); }),
        EACCES);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "nothing made beside the file";
}

TEST(ReplaceFile, AWriteBeyondTheSizeLimitKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string file = dir.Write("dump.bin", std::string(2048, 'o'));
    // The limit is set in a child, where the write of the new contents fails part way.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &small);
        _exit(pc::ReplaceFile(file, std::string(2048, 'n')).Error() & 0xFF);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(ReadAll(file), std::string(2048, 'o'));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "the temporary file is removed";
}

} // namespace
