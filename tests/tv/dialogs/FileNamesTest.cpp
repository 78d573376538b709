#include "tv/dialogs/FileNames.h"

#include "TempTree.h"
#include "pc/language/Language.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

TEST(Wildcard, MatchesWithoutRegardToCaseAndDosExtensions) {
    struct Case {
        const char* wildcard;
        const char* name;
        bool match;
    };
    const Case cases[] = {
        {"*.HEX", "prog.hex", true},   {"*.HEX", "PROG.HEX", true},
        {"*.hex", "Prog.Hex", true},   {"*.HEX", "prog.bin", false},
        {"*.HEX", "prog.hex1", false}, {"*.HEX", "hex", false},
        {"*.*", "README", true},       {"*.*", "a.b.c", true},
        {"r*.*", "Readme", true},      {"*.*", "", true},
        {"?.bin", "a.bin", true},      {"?.bin", "ab.bin", false},
        {"a*b*c", "aXbYbZc", true},    {"a*b*c", "aXbYbZ", false},
        {"*", "anything", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WildcardMatch(c.wildcard, c.name), c.match) << c.wildcard << " " << c.name;
    }
}

TEST(DirectoryListing, ParentThenDirectoriesThenMatchingFilesSorted) {
    testing::TempTree tree;
    tree.Dir("sub");
    tree.Dir("Alpha");
    tree.Dir(".git");
    tree.File("b.HEX", 3);
    tree.File("A.hex", 10);
    tree.File("c.bin");
    tree.File(".hidden.hex");

    const auto listing = ListDirectory(tree.Path(), "*.HEX", 100);
    ASSERT_TRUE(listing);
    std::vector<std::string> texts;
    for (const FileEntry& entry : listing->entries) {
        texts.push_back(entry.ListText());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"../", "Alpha/", "sub/", "A.hex", "b.HEX"}));
    EXPECT_EQ(listing->entries[3].size, 10u);
    EXPECT_FALSE(listing->tooMany);

    const auto hidden = ListDirectory(tree.Path(), ".*", 100);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->entries.size(), 5u); // .., .git, Alpha, sub, .hidden.hex

    const auto cut = ListDirectory(tree.Path(), "*.*", 4);
    ASSERT_TRUE(cut);
    EXPECT_TRUE(cut->tooMany);
    EXPECT_EQ(cut->entries.size(), 4u);

    EXPECT_FALSE(ListDirectory(tree.Path("missing"), "*.*", 100));
    const auto root = ListDirectory("/", "*.*", 100000);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->entries.empty() || root->entries[0].name != "..");
}

TEST(FileInfoLine, BothFormatsOnTheTwelveHourClock) {
    struct Case {
        FileEntry entry;
        int hour;
        int minute;
        const char* line;
    };
    const Case cases[] = {
        {{"A.HEX", false, 1234, 0}, 9, 5, " A.HEX        1234       5. 3. 2024   9:05am"},
        {{"A.HEX", false, 1234, 0}, 0, 0, " A.HEX        1234       5. 3. 2024  12:00am"},
        {{"A.HEX", false, 0, 0}, 12, 30, " A.HEX        0          5. 3. 2024  12:30pm"},
        // A long name is cut with the mark, so the date and time stay where they are.
        {{"a-long-file-name.bin", false, 7, 0},
         23,
         59,
         " a-long-file\u2026 7          5. 3. 2024  11:59pm"},
        {{"p\u0159\u00edli\u0161-dlouh\u00fd-adres\u00e1\u0159", true, 0, 0},
         13,
         7,
         " p\u0159\u00edli\u0161-dlou\u2026 Adresar    5. 3. 2024   1:07pm"},
        {{"\u017elu\u0165ou\u010dk\u00fd", false, 7, 0},
         23,
         59,
         " \u017elu\u0165ou\u010dk\u00fd    7          5. 3. 2024  11:59pm"},
        {{"sub", true, 0, 0}, 13, 7, " sub          Adresar    5. 3. 2024   1:07pm"},
    };
    for (const Case& c : cases) {
        std::tm when{};
        when.tm_year = 2024 - 1900;
        when.tm_mon = 2;
        when.tm_mday = 5;
        when.tm_hour = c.hour;
        when.tm_min = c.minute;
        EXPECT_EQ(FileInfoLine(c.entry, when), c.line);
    }
}

// An English reader gets the month by its name (he may read "5. 3." as the third of May), in the
// same eleven cells, so the size and the time stand where they stand in Czech.
TEST(FileInfoLine, TheEnglishDateNamesItsMonthInTheSameColumns) {
    std::tm when{};
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 13;
    when.tm_min = 7;
    const FileEntry file{"A.HEX", false, 1234, 0};
    const FileEntry folder{"sub", true, 0, 0};
    const std::string czechFile = FileInfoLine(file, when);
    const pc::ScopedLanguage english(pc::Language::English);
    EXPECT_EQ(FileInfoLine(file, when), " A.HEX        1234      Mar  5 2024   1:07pm");
    EXPECT_EQ(FileInfoLine(folder, when), " sub          <DIR>     Mar  5 2024   1:07pm");
    EXPECT_EQ(FileInfoLine(file, when).size(), czechFile.size());
    EXPECT_EQ(FileInfoLine(file, when).find("1:07pm"), czechFile.find("1:07pm"));
    when.tm_mon = 11;
    when.tm_mday = 31;
    EXPECT_EQ(FileInfoLine(file, when), " A.HEX        1234      Dec 31 2024   1:07pm");
}

TEST(InterpretFileName, NamesFilesDirectoriesWildcardsAndFaults) {
    testing::TempTree tree;
    tree.Dir("sub/deeper");
    tree.File("sub/prog.hex");
    using Kind = NameMeaning::Kind;
    const std::string sub = tree.Path("sub");
    struct Case {
        std::string typed;
        Kind kind;
        std::string path;
        const char* wildcard;
    };
    const Case cases[] = {
        {"prog.hex", Kind::File, tree.Path("sub/prog.hex"), ""},
        {"  new.bin  ", Kind::File, tree.Path("sub/new.bin"), ""},
        {"deeper/../x.bin", Kind::File, tree.Path("sub/x.bin"), ""},
        {tree.Path() + "/top.bin", Kind::File, tree.Path("top.bin"), ""},
        {"deeper", Kind::Directory, tree.Path("sub/deeper"), ""},
        {"deeper/", Kind::Directory, tree.Path("sub/deeper"), ""},
        {"..", Kind::Directory, tree.Path(), ""},
        {"/", Kind::Directory, "/", ""},
        {"*.BIN", Kind::Wildcard, sub, "*.BIN"},
        {"../*.hex", Kind::Wildcard, tree.Path(), "*.hex"},
        {"nowhere/a.bin", Kind::BadDirectory, "", ""},
        {"nowhere/*.hex", Kind::BadDirectory, "", ""},
        {"prog.hex/", Kind::BadDirectory, "", ""},
        {"", Kind::BadName, "", ""},
        {"   ", Kind::BadName, "", ""},
        {std::string("bad\x01name"), Kind::BadName, "", ""},
        {std::string(256, 'n'), Kind::BadName, "", ""},
        {"c:\\data.bin", Kind::NoDrive, "", ""},
        {"a:", Kind::NoDrive, "", ""},
    };
    for (const Case& c : cases) {
        const NameMeaning meaning = InterpretFileName(c.typed, sub);
        EXPECT_EQ(meaning.kind, c.kind) << c.typed;
        EXPECT_EQ(meaning.path, c.path) << c.typed;
        EXPECT_EQ(meaning.wildcard, c.wildcard) << c.typed;
    }
    EXPECT_EQ(InterpretFileName("c:x", sub).drive, 'C');
}

} // namespace
} // namespace tv
