#include "tv/dialogs/FileBrowser.h"

#include "TempTree.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

std::vector<std::string> Texts(const FileBrowser& browser) {
    std::vector<std::string> texts;
    for (const FileEntry& entry : browser.Entries()) {
        texts.push_back(entry.ListText());
    }
    return texts;
}

TEST(FileBrowser, EntersDirectoriesAndTheParentThroughTheNameLine) {
    testing::TempTree tree;
    tree.Dir("sub");
    tree.File("top.hex");
    tree.File("sub/inner.HEX");
    tree.File("sub/inner.bin");
    FileBrowser browser(tree.Path(), "*.HEX");
    EXPECT_EQ(browser.Refresh(), "");
    EXPECT_EQ(Texts(browser), (std::vector<std::string>{"../", "sub/", "top.hex"}));

    const FileEntry sub = browser.Entries()[1];
    EXPECT_EQ(browser.NameLineText(sub), "sub/*.HEX");
    FileBrowser::Outcome outcome = browser.Confirm(browser.NameLineText(sub));
    EXPECT_FALSE(outcome.accepted);
    EXPECT_EQ(outcome.error, "");
    EXPECT_EQ(browser.Directory(), tree.Path("sub"));
    EXPECT_EQ(Texts(browser), (std::vector<std::string>{"../", "inner.HEX"}));

    outcome = browser.Confirm(browser.NameLineText(browser.Entries()[0])); // "../*.HEX"
    EXPECT_EQ(browser.Directory(), tree.Path());

    outcome = browser.Confirm("sub/*.bin");
    EXPECT_EQ(browser.Wildcard(), "*.bin");
    EXPECT_EQ(Texts(browser), (std::vector<std::string>{"../", "inner.bin"}));

    outcome = browser.Confirm("inner.bin");
    EXPECT_TRUE(outcome.accepted);
    EXPECT_EQ(outcome.path, tree.Path("sub/inner.bin"));
}

TEST(FileBrowser, RefusesBadNamesAndStaysWhereItWas) {
    testing::TempTree tree;
    tree.File("a.bin");
    FileBrowser browser(tree.Path(), "*.*");
    browser.Refresh();
    struct Case {
        const char* typed;
        const char* error;
    };
    const Case cases[] = {
        {"", "Chybne jmeno souboru !"},
        {"nowhere/x.bin", "Chybny adresar !"},
        {"nowhere/", "Chybny adresar !"},
        {"a.bin/", "Chybny adresar !"},
        {"b:prog.bin", "Disk B: v systemu neni !"},
    };
    for (const Case& c : cases) {
        const FileBrowser::Outcome outcome = browser.Confirm(c.typed);
        EXPECT_FALSE(outcome.accepted) << c.typed;
        EXPECT_EQ(outcome.error, c.error) << c.typed;
        EXPECT_EQ(browser.Directory(), tree.Path());
        EXPECT_EQ(browser.Wildcard(), "*.*");
    }
}

TEST(FileBrowser, TooManyFilesIsReportedAndTheListCut) {
    testing::TempTree tree;
    for (int i = 0; i < 6; ++i) {
        std::string name = "f";
        name += std::to_string(i);
        name += ".bin"; // built in steps: GCC 12 misreads the one-expression form at -O3
        tree.File(name);
    }
    FileBrowser browser(tree.Path(), "*.bin", 5);
    EXPECT_EQ(browser.Refresh(), "Prilis mnoho souboru.");
    EXPECT_EQ(browser.Entries().size(), 5u);
    EXPECT_EQ(browser.Confirm("*.hex").error, ""); // fewer now
    EXPECT_EQ(browser.Entries().size(), 1u);       // the parent entry
}

} // namespace
} // namespace tv
