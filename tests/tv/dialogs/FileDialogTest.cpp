#include "tv/dialogs/FileDialog.h"

#include "TempTree.h"
#include "pc/screen/Charset.h"
#include "tv/Keys.h"
#include "tv/Text.h"
#include "tv/testing/Harness.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

class FileDialogTest : public ::testing::Test {
protected:
    FileDialogTest() {
        tree_.Dir("sub");
        tree_.File("sub/inner.hex", 2);
        tree_.File("a.hex", 5);
        tree_.File("b.HEX", 300);
        tree_.File("c.bin");
    }

    std::unique_ptr<FileDialog> Dialog(const char* wildcard, std::size_t limit = 100) {
        return std::make_unique<FileDialog>(wildcard, "Otevreni HEX souboru", "Jmeno souboru:", 0,
                                            tree_.Path(), limit);
    }

    // Replaces the name line's text (it is selected when focused, so typing replaces it).
    void TypeName(const std::string& name) {
        h_.Key(kbCtrlY);
        h_.Type(name);
    }

    testing::TempTree tree_;
    testing::Harness h_;
};

TEST_F(FileDialogTest, ListsDirectoriesAndFilesMatchingTheWildcard) {
    auto dialog = Dialog("*.HEX");
    h_.Then([&] {
        EXPECT_EQ(dialog->Size(), (Point{49, 19}));
        const std::string screen = h_.Text();
        for (const char* shown : {"Otevreni HEX souboru", "Jmeno souboru:", "Soubory", "../",
                                  "sub/", "a.hex", "b.HEX", "OK", "Zrusit"}) {
            EXPECT_NE(screen.find(shown), std::string::npos) << shown;
        }
        EXPECT_EQ(screen.find("c.bin"), std::string::npos);
        // The pane shows the directory and the wildcard, cut at the left when too long.
        const std::string tail = (tree_.Path() + "/*.HEX").substr(tree_.Path().size() - 20);
        EXPECT_NE(h_.FindRow(tail), -1) << tail;
        h_.Key(kbEsc);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmCancel);
}

TEST_F(FileDialogTest, EntersADirectoryAndTheParentAndReturnsTheFullPath) {
    auto dialog = Dialog("*.hex");
    h_.Then([&] {
        TypeName("sub");
        h_.Key(kbEnter);
    });
    h_.Then([&] {
        EXPECT_EQ(dialog->Browser().Directory(), tree_.Path("sub"));
        EXPECT_NE(h_.FindRow("inner.hex"), -1);
        EXPECT_EQ(h_.FindRow("a.hex"), -1);
        TypeName("..");
        h_.Key(kbEnter);
    });
    h_.Then([&] {
        EXPECT_EQ(dialog->Browser().Directory(), tree_.Path());
        TypeName("new.hex");
        h_.Key(kbEnter);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmFileAccept);
    EXPECT_EQ(dialog->FileName(), tree_.Path("new.hex"));
    // The name as typed goes into the shared history of typed names.
    ASSERT_FALSE(h_.App().Histories().Entries(0).empty());
    EXPECT_EQ(h_.App().Histories().Entries(0).back(), "new.hex");
}

TEST_F(FileDialogTest, MovingInTheListFillsTheNameLineAndEnterAcceptsTheFile) {
    auto dialog = Dialog("*.hex");
    h_.Keys({AltKeyOf(U's'), kbDown}); // "../" then "sub/"
    h_.Then([&] {
        EXPECT_EQ(dialog->NameLineText(), "sub/*.hex");
        EXPECT_NE(h_.FindRow(" sub          Adresar"), -1);
        h_.Keys({kbDown, kbDown}); // "a.hex", "b.HEX"
    });
    h_.Then([&] {
        EXPECT_EQ(dialog->NameLineText(), "b.HEX");
        EXPECT_NE(h_.FindRow(" b.HEX        300 "), -1);
        h_.Key(kbEnter);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmFileAccept);
    EXPECT_EQ(dialog->FileName(), tree_.Path("b.HEX"));
}

TEST_F(FileDialogTest, RefusedNamesShowAnErrorBoxAndTheDialogStays) {
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"nowhere/x.hex", "Chybny adresar !"},
        {"", "Chybne jmeno souboru !"},
        {"b:x.hex", "Disk B: v systemu neni !"},
    };
    auto dialog = Dialog("*.hex");
    for (const Case& c : cases) {
        h_.Then([&, c] {
            TypeName(c.typed);
            h_.Key(kbEnter);
        });
        h_.Then([&, c] {
            const int row = h_.FindRow(c.message);
            EXPECT_NE(row, -1) << c.message;
            EXPECT_NE(h_.FindRow("Chyba"), -1);
            h_.Key(kbEnter); // the box's OK
        });
        h_.Then([&, c] {
            EXPECT_EQ(h_.FindRow(c.message), -1);
            EXPECT_NE(h_.FindRow("Otevreni HEX souboru"), -1) << "dialog closed on " << c.typed;
        });
    }
    h_.Then([&] { h_.Key(kbEsc); });
    EXPECT_EQ(h_.Exec(*dialog), cmCancel);
    EXPECT_EQ(dialog->FileName(), "");
}

TEST_F(FileDialogTest, TooManyFilesIsReportedWhenTheDialogOpens) {
    auto dialog = Dialog("*.*", 3);
    h_.Then([&] {
        EXPECT_NE(h_.FindRow("Prilis mnoho souboru."), -1);
        h_.Key(kbEnter);
    });
    h_.Then([&] {
        EXPECT_NE(h_.FindRow("Otevreni HEX souboru"), -1);
        h_.Key(kbEsc);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmCancel);
}

TEST_F(FileDialogTest, DoubleClickOnAFileEndsWithOkAndOnADirectoryEntersIt) {
    auto dialog = Dialog("*.hex");
    int listRow = -1; // the name line above the list may show the same name
    h_.Then([&] {
        const int row = h_.FindRow("sub/");
        ASSERT_NE(row, -1);
        h_.Click(h_.FindInRow(row, "sub/"), row, true);
    });
    h_.Then([&] {
        EXPECT_EQ(dialog->Browser().Directory(), tree_.Path("sub"));
        listRow = h_.FindRow("inner.hex");
        ASSERT_NE(listRow, -1);
        h_.Click(h_.FindInRow(listRow, "inner.hex"), listRow);
    });
    h_.Then([&] {
        // A single click focuses the file: its name goes into the name line and its
        // information line is shown.
        EXPECT_EQ(dialog->NameLineText(), "inner.hex");
        const FileEntry& entry = dialog->Browser().Entries().at(1);
        EXPECT_NE(h_.FindRow(FileInfoLine(entry)), -1) << FileInfoLine(entry);
        h_.Click(h_.FindInRow(listRow, "inner.hex"), listRow, true);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmOK);
    EXPECT_EQ(dialog->FileName(), tree_.Path("sub/inner.hex"));
}

TEST_F(FileDialogTest, APrefilledNameStandsInTheNameLineAndEnterAcceptsIt) {
    auto dialog = Dialog("*.hex");
    dialog->PrefillName("a.hex");
    h_.Then([&] {
        EXPECT_EQ(dialog->NameLineText(), "a.hex");
        EXPECT_NE(h_.FindRow("a.hex"), -1);
        h_.Key(kbEnter);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmFileAccept);
    EXPECT_EQ(dialog->FileName(), tree_.Path("a.hex"));

    auto unnamed = Dialog("*.hex");
    unnamed->PrefillName("");
    EXPECT_EQ(unnamed->NameLineText(), "*.hex") << "no name: the wildcard stays";
}

// Names longer than the list's columns, the information line or the name line's 79 characters.
class LongNamesTest : public FileDialogTest {
protected:
    LongNamesTest() {
        tree_.Dir(longDirectory_);
        tree_.File(longDirectory_ + "/inside.hex");
        tree_.File(longFile_, 42);
    }
    // In the list: "../", the long directory, "sub/", then the files a.hex, b.HEX and the long
    // one.
    const std::string longDirectory_ = std::string(100, 'd');
    const std::string longFile_ = std::string(120, 'f') + ".hex";
};

TEST_F(LongNamesTest, ACutNameEndsInTheMarkAndTheInformationLineKeepsItsTime) {
    auto dialog = Dialog("*.hex");
    h_.Keys({AltKeyOf(U's'), kbDown, kbDown, kbDown, kbDown, kbDown}); // the long file
    h_.Then([&] {
        // Thirteen cells for a name in a column, the last one the mark.
        const std::string cutFile = std::string(12, 'f') + "\u2026";
        const std::string cutDirectory = std::string(11, 'd') + "\u2026/";
        EXPECT_NE(h_.FindRow(cutFile), -1) << h_.Text();
        EXPECT_NE(h_.FindRow(cutDirectory), -1) << h_.Text();
        const FileEntry& entry = dialog->Browser().Entries().at(5);
        ASSERT_EQ(entry.name, longFile_);
        const std::string info = FileInfoLine(entry);
        EXPECT_EQ(info.rfind(" " + std::string(11, 'f') + "\u2026 42 ", 0), 0u) << info;
        const int row = h_.FindRow(info);
        ASSERT_NE(row, -1) << "the whole line, time and all, is on the screen";
        h_.Key(kbEsc);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmCancel);
    // A terminal without the ellipsis gets a tilde.
    EXPECT_EQ(pc::NearestAscii(kCutMark).character, '~');
}

TEST_F(LongNamesTest, AnEntryChosenInTheListCountsWholeHoweverLong) {
    auto dialog = Dialog("*.hex");
    h_.Keys({AltKeyOf(U's'), kbDown, kbDown, kbDown, kbDown, kbDown}); // the long file
    h_.Then([&] {
        EXPECT_EQ(dialog->NameLineText(), longFile_.substr(0, FileDialog::kNameLength));
        h_.Key(kbEnter);
    });
    EXPECT_EQ(h_.Exec(*dialog), cmFileAccept);
    EXPECT_EQ(dialog->FileName(), tree_.Path(longFile_));

    // A long directory is entered by Enter; a name typed over the entry counts as typed.
    auto second = Dialog("*.hex");
    h_.Keys({AltKeyOf(U's'), kbDown}); // the long directory
    h_.Then([&] { h_.Key(kbEnter); });
    h_.Then([&] {
        EXPECT_EQ(second->Browser().Directory(), tree_.Path(longDirectory_));
        EXPECT_NE(h_.FindRow("inside.hex"), -1);
        h_.Keys({AltKeyOf(U's'), kbDown, kbShiftTab}); // inside.hex, back in the name line
    });
    h_.Then([&] {
        EXPECT_EQ(second->NameLineText(), "inside.hex");
        TypeName("typed.hex");
        h_.Key(kbEnter);
    });
    EXPECT_EQ(h_.Exec(*second), cmFileAccept);
    EXPECT_EQ(second->FileName(), tree_.Path(longDirectory_ + "/typed.hex"));
}

} // namespace
} // namespace tv
