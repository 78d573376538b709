// The file commands on a temporary directory: what open and save do to the working memory, the
// remembered names and the files, the boxes they show, and the file dialog as they use it.
#include "app/FileCommands.h"

#include "WindowRig.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "data/HexFile.h"
#include "support/FileKinds.h"
#include "support/RunProgram.h"
#include "tv/dialogs/FileDialog.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using test_support::ReadAll;

std::string Pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    }
    return bytes;
}

std::string Image(const data::Image& buffer, std::size_t size) {
    return {reinterpret_cast<const char*>(buffer.data()), size};
}

struct FileRig : app_test::WindowRig {
    FileRig() {
        settings.LastAddress = 0x07FF;
        work.WorkBuffer.fill(0x55);
    }

    // In the next file dialog the name line gets `name` and Enter.
    void Name(const std::string& name) {
        h.Then([this, name] {
            EXPECT_NE(Dialog(), nullptr) << h.Text();
            h.Key(tv::kbCtrlY);
            h.Type(name);
            h.Key(tv::kbEnter);
        });
    }
    void WithName(std::uint16_t command, const std::string& name) {
        Name(name);
        Run(command);
    }
    void Run(std::uint16_t command) {
        Drive([&] { EXPECT_TRUE(commands.Handle(command)); });
    }
    // The file dialog on the screen, if one is.
    tv::FileDialog* Dialog() { return dynamic_cast<tv::FileDialog*>(h.App().TopModal()); }
    // Closes the box on the screen after checking it shows `text` and F1 there would show
    // topic `context`.
    void ExpectBox(const std::string& title, const std::string& text, std::uint16_t context) {
        h.Then([this, title, text, context] {
            EXPECT_NE(h.FindRow(title), -1) << h.Text();
            EXPECT_NE(h.FindRow(text), -1) << h.Text();
            EXPECT_EQ(h.App().CurrentHelpContext(), context);
            h.Key(tv::kbEnter);
        });
    }

    data::WorkData work;
    data::ProgSettings settings;
    app::FileCommands commands{h.App(), work, settings};
};

TEST(FileCommands, OpenLoadsAtMostTheChipAndErasesTheRest) {
    struct Case {
        const char* name;
        std::size_t fileSize;
        std::uint16_t lastAddress;
        const char* cutNote; // the information box that says what was left out, if any
    };
    for (const Case& c : std::vector<Case>{
             {"larger than the chip", 3000, 0x07FF, "Nacteno jen prvnich 2048 bajtu."},
             {"smaller than the chip", 100, 0x03FF, nullptr},
             {"empty", 0, 0x07FF, nullptr}}) {
        SCOPED_TRACE(c.name);
        FileRig rig;
        rig.settings.LastAddress = c.lastAddress;
        const std::string bytes = Pattern(c.fileSize, 3);
        const std::string file = rig.dir.Write("image.bin", bytes);
        rig.Name("image.bin");
        bool noted = false;
        if (c.cutNote != nullptr) {
            rig.h.Then([&] {
                noted = rig.h.FindRow("Informace") != -1 && rig.h.FindRow(c.cutNote) != -1;
                EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::FileCut);
                rig.h.Key(tv::kbEnter);
            });
        }
        rig.Run(app::cmOpen);
        EXPECT_EQ(noted, c.cutNote != nullptr) << "a cut file is told, a whole one is not";
        const std::size_t loaded = std::min<std::size_t>(c.fileSize, c.lastAddress + 1u);
        EXPECT_EQ(Image(rig.work.WorkBuffer, loaded), bytes.substr(0, loaded));
        for (std::size_t i = loaded; i < data::kWorkBufferSize; ++i) {
            ASSERT_EQ(rig.work.WorkBuffer[i], 0xFF) << i;
        }
        EXPECT_TRUE(rig.work.DataLoaded);
        EXPECT_EQ(rig.work.BinFileName, file);
        EXPECT_EQ(rig.h.FindRow("Chyba"), -1) << "no box after a good load";
    }
}

TEST(FileCommands, SaveFileNameIsKeptForTheSameBinaryAndClearedForAnother) {
    FileRig rig;
    const std::string a = rig.dir.Write("a.bin", Pattern(16, 1));
    rig.dir.Write("c.bin", Pattern(16, 2));
    rig.WithName(app::cmOpen, "a.bin");
    rig.WithName(app::cmSaveAs, "copy.bin");
    EXPECT_EQ(rig.work.SaveFileName, rig.dir.File("copy.bin"));
    EXPECT_EQ(ReadAll(rig.dir.File("copy.bin")), Image(rig.work.WorkBuffer, 0x800));

    // The open dialog offers the binary file opened last; taking it keeps the save name.
    rig.h.Then([&] {
        ASSERT_NE(rig.Dialog(), nullptr);
        EXPECT_NE(rig.h.FindRow("Otevreni souboru"), -1);
        EXPECT_EQ(rig.Dialog()->NameLineText(), a);
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::Open);
        rig.h.Key(tv::kbEnter);
    });
    rig.Run(app::cmOpen);
    EXPECT_EQ(rig.work.SaveFileName, rig.dir.File("copy.bin"));

    // The save dialog offers the save name.
    rig.h.Then([&] {
        ASSERT_NE(rig.Dialog(), nullptr);
        EXPECT_NE(rig.h.FindRow("Ulozeni souboru jako"), -1);
        EXPECT_EQ(rig.Dialog()->NameLineText(), rig.dir.File("copy.bin"));
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::SaveAs);
        rig.h.Key(tv::kbEsc);
    });
    rig.Run(app::cmSaveAs);

    rig.WithName(app::cmOpen, "c.bin");
    EXPECT_EQ(rig.work.SaveFileName, "");
    // So the next save asks for a name.
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Ulozeni souboru jako"), -1) << rig.h.Text();
        rig.h.Key(tv::kbEsc);
    });
    rig.Run(app::cmSave);
}

TEST(FileCommands, OpenHexFailuresShowTheirBoxAndChangeNothing) {
    struct Case {
        const char* file;
        const char* contents; // nullptr: no such file
        const char* text;     // the start of the box's text
    };
    const std::vector<Case> cases = {
        {"missing.hex", nullptr, "Nenalezl jsem"},
        {"empty.hex", "", "Soubor neobsahuje"},
        {"bad.hex", ":0300000002003FBA\r\n:00000001FF", "Data v souboru"},
        {"beyond.hex", ":103FF80000000000000000000000000000000000B9\r\n:00000001FF", "Radek 1"},
        {"cut.hex", ":0300000002003FBC\r\n", "Soubor je poskozen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        FileRig rig;
        rig.work.DataLoaded = true;
        rig.work.HexFileName = "before.hex";
        rig.work.SaveFileName = "keep.bin";
        rig.h.App().SetHelpCtx(app::hc::Reinit);
        if (c.contents != nullptr) {
            rig.dir.Write(c.file, c.contents);
        }
        rig.Name(c.file);
        rig.ExpectBox("Chyba", c.text, app::hc::HexOpenFailed);
        rig.Run(app::cmOpenHex);
        EXPECT_EQ(rig.work.WorkBuffer[0], 0x55) << "the memory is untouched";
        EXPECT_EQ(rig.work.HexFileName, "before.hex");
        EXPECT_EQ(rig.work.SaveFileName, "keep.bin");
        EXPECT_TRUE(rig.work.DataLoaded);
        EXPECT_EQ(rig.h.App().HelpCtx(), app::hc::Reinit) << "the help context is left as it was";
    }
}

TEST(FileCommands, OpenHexLoadsTheRecordsAndKeepsTheSaveName) {
    FileRig rig;
    rig.work.SaveFileName = "keep.bin";
    rig.dir.Write("blink.HEX", ":0300000002003FBC\r\n:00000001FF\r\n");
    // The wildcard "*.HEX" lists the file whatever the case of its name.
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Otevreni HEX souboru"), -1);
        EXPECT_NE(rig.h.FindRow("blink.HEX"), -1) << rig.h.Text();
        rig.h.Key(tv::kbCtrlY);
        rig.h.Type("blink.HEX");
        rig.h.Key(tv::kbEnter);
    });
    rig.Run(app::cmOpenHex);
    EXPECT_EQ(rig.work.WorkBuffer[0], 0x02);
    EXPECT_EQ(rig.work.WorkBuffer[2], 0x3F);
    EXPECT_EQ(rig.work.WorkBuffer[3], 0xFF);
    EXPECT_TRUE(rig.work.DataLoaded);
    EXPECT_EQ(rig.work.HexFileName, rig.dir.File("blink.HEX"));
    EXPECT_EQ(rig.work.SaveFileName, "keep.bin");
}

TEST(FileCommands, SavingWithNoDataOnlyWarns) {
    for (const std::uint16_t command : {app::cmSave, app::cmSaveAs, app::cmSaveHex}) {
        for (const char* saveName : {"", "known.bin"}) {
            SCOPED_TRACE(std::to_string(command) + " " + saveName);
            FileRig rig;
            rig.work.SaveFileName = saveName;
            rig.h.Then([&] {
                EXPECT_EQ(rig.Dialog(), nullptr) << "no file dialog";
                EXPECT_NE(rig.h.FindRow("Varovani"), -1) << rig.h.Text();
                EXPECT_NE(rig.h.FindRow("Pracovni pamet je prazdna."), -1);
                EXPECT_NE(rig.h.FindRow("Neni co zapsat."), -1);
                EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::MemoryEmpty);
                rig.h.Key(tv::kbEnter);
            });
            rig.Run(command);
            EXPECT_TRUE(std::filesystem::is_empty(rig.dir.Path())) << "nothing written";
        }
    }
}

TEST(FileCommands, SaveHexOfA1kChipReadsBackWithSrecCat) {
    FileRig rig;
    rig.settings.LastAddress = 0x03FF;
    rig.work.DataLoaded = true;
    const std::string bytes = Pattern(0x400, 9);
    std::copy(bytes.begin(), bytes.end(), rig.work.WorkBuffer.begin());
    rig.work.SaveFileName = rig.dir.File("before.bin");
    rig.h.Then([&] {
        ASSERT_NE(rig.Dialog(), nullptr);
        EXPECT_NE(rig.h.FindRow("Ulozeni souboru HEX"), -1);
        EXPECT_EQ(rig.Dialog()->NameLineText(), rig.dir.File("before.bin"));
        EXPECT_EQ(rig.h.App().CurrentHelpContext(), app::hc::SaveAs);
    });
    rig.WithName(app::cmSaveHex, "out.hex");
    EXPECT_EQ(rig.work.SaveFileName, rig.dir.File("out.hex"));
    const std::string hex = ReadAll(rig.dir.File("out.hex"));
    EXPECT_EQ(hex, data::FormatHexFile(0x400, rig.work.WorkBuffer));
    std::size_t records = 0;
    for (std::size_t at = hex.find(":10"); at != std::string::npos; at = hex.find(":10", at + 1)) {
        ++records;
    }
    EXPECT_EQ(records, 64u);
    EXPECT_EQ(hex.substr(hex.size() - 11), ":00000001FF");

    const std::string back = rig.dir.File("back.bin");
    const test_support::Finished converted = test_support::RunCommand(
        {"srec_cat", rig.dir.File("out.hex"), "-Intel", "-o", back, "-Binary"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    EXPECT_EQ(ReadAll(back), bytes);

    // F2 now writes the binary image under the name just used for the HEX file.
    rig.Run(app::cmSave);
    EXPECT_EQ(ReadAll(rig.dir.File("out.hex")), bytes);
}

TEST(FileCommands, DoubleClickInTheListOpensButDoesNotSave) {
    FileRig rig;
    const std::string bytes = Pattern(32, 5);
    rig.dir.Write("old.bin", bytes);
    rig.dir.Write("old.hex", bytes);
    auto doubleClick = [&rig](std::string name) {
        rig.h.Then([&rig, name] {
            const int y = rig.h.FindRow(name);
            ASSERT_GE(y, 0) << rig.h.Text();
            const int x = rig.h.FindInRow(y, name);
            rig.h.Click(x, y);
            rig.h.Click(x, y, true);
        });
    };
    doubleClick("old.bin");
    rig.Run(app::cmOpen);
    EXPECT_TRUE(rig.work.DataLoaded);
    EXPECT_EQ(Image(rig.work.WorkBuffer, 32), bytes);

    rig.work.WorkBuffer.fill(0x00);
    doubleClick("old.bin");
    rig.Run(app::cmSaveAs);
    EXPECT_EQ(rig.Dialog(), nullptr) << "the dialog closed";
    EXPECT_EQ(ReadAll(rig.dir.File("old.bin")), bytes) << "nothing saved";
    EXPECT_EQ(rig.work.SaveFileName, "");

    doubleClick("old.hex");
    rig.Run(app::cmSaveHex);
    EXPECT_EQ(ReadAll(rig.dir.File("old.hex")), bytes);
    EXPECT_EQ(rig.work.SaveFileName, "");
}

TEST(FileCommands, AReadOnlyTargetKeepsItsContentsAndShowsTheBox) {
    struct Case {
        std::uint16_t command;
        const char* title;
        const char* text;
        std::uint16_t context;
    };
    for (const Case& c :
         {Case{app::cmSaveAs, "Chyba", "Nastala chyba pri ukladani", app::hc::FileSaveFailed},
          Case{app::cmSaveHex, "Varovani", "Soubor se nepodarilo zapsat.",
               app::hc::HexSaveFailed}}) {
        SCOPED_TRACE(c.title);
        FileRig rig;
        rig.work.DataLoaded = true;
        const std::string file = rig.dir.Write("ro.bin", "old contents");
        ASSERT_EQ(chmod(file.c_str(), 0444), 0);
        rig.Name("ro.bin");
        rig.ExpectBox(c.title, c.text, c.context);
        rig.Run(c.command);
        EXPECT_EQ(ReadAll(file), "old contents");
        EXPECT_EQ(rig.work.SaveFileName, file) << "the new name is kept";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(rig.dir.Path())) {
            names.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"ro.bin"}) << "no temporary file is left";
        if (c.command == app::cmSaveAs) {
            EXPECT_EQ(rig.h.App().HelpCtx(), app::hc::FileSaveFailed);
        }
    }
}

TEST(FileCommands, AReadThatFailsAfterTheOpenLeavesEverythingAsItWas) {
    // A system file that promises a page but holds a few bytes: the read stops short of the
    // size the file was opened with.
    const std::string file = "/sys/devices/system/cpu/online";
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || st.st_size < 0x800) {
        GTEST_SKIP() << "no sysfs here";
    }
    FileRig rig;
    rig.work.DataLoaded = true;
    rig.work.BinFileName = "before.bin";
    rig.work.SaveFileName = "save.bin";
    rig.Name(file);
    rig.ExpectBox("Chyba", "Nastala chyba pri cteni", app::hc::FileOpened);
    rig.Run(app::cmOpen);
    EXPECT_EQ(rig.work.WorkBuffer[0], 0x55);
    EXPECT_EQ(rig.work.WorkBuffer[0x7FF], 0x55);
    EXPECT_TRUE(rig.work.DataLoaded);
    EXPECT_EQ(rig.work.BinFileName, "before.bin");
    EXPECT_EQ(rig.work.SaveFileName, "save.bin");
    EXPECT_EQ(rig.h.App().HelpCtx(), app::hc::FileOpened);
}

TEST(FileCommands, AFileThatDoesNotOpenChangesNothing) {
    FileRig rig;
    rig.work.BinFileName = "before.bin";
    rig.Name("missing.bin");
    rig.ExpectBox("Chyba", "Nastala chyba pri cteni", app::hc::FileOpened);
    rig.Run(app::cmOpen);
    EXPECT_EQ(rig.work.WorkBuffer[0], 0x55);
    EXPECT_FALSE(rig.work.DataLoaded);
    EXPECT_EQ(rig.work.BinFileName, "before.bin");
}

TEST(FileCommands, NoFileThatIsNoRegularFileIsReadOrWritten) {
    struct Command {
        std::uint16_t command;
        const char* title;
        const char* text;
        std::uint16_t context;
    };
    const Command commands[] = {
        {app::cmOpen, "Chyba", "Nastala chyba pri cteni", app::hc::FileOpened},
        {app::cmOpenHex, "Chyba", "Nenalezl jsem", app::hc::HexOpenFailed},
        {app::cmSaveAs, "Chyba", "Nastala chyba pri ukladani", app::hc::FileSaveFailed},
        {app::cmSaveHex, "Varovani", "Soubor se nepodarilo zapsat.", app::hc::HexSaveFailed},
    };
    for (const Command& c : commands) {
        FileRig rig;
        rig.work.DataLoaded = true;
        rig.work.BinFileName = "before.bin";
        rig.work.HexFileName = "before.hex";
        for (const test_support::FileKind& kind : test_support::SpecialFiles(rig.dir.Path())) {
            SCOPED_TRACE(testing::Message() << c.command << " on a " << kind.kind);
            struct stat before {};
            ASSERT_EQ(lstat(kind.path.c_str(), &before), 0);
            rig.Name(kind.path);
            if (kind.kind == "directory") {
                // Confirmed in the name line, a directory is entered and listed.
                rig.h.Then([&rig, &kind] {
                    ASSERT_NE(rig.Dialog(), nullptr);
                    EXPECT_EQ(rig.Dialog()->Browser().Directory(), kind.path);
                    rig.h.Key(tv::kbEsc);
                });
            } else {
                rig.ExpectBox(c.title, c.text, c.context);
            }
            rig.Run(c.command);
            EXPECT_EQ(rig.work.WorkBuffer[0], 0x55) << "the working memory is untouched";
            EXPECT_EQ(rig.work.BinFileName, "before.bin");
            EXPECT_EQ(rig.work.HexFileName, "before.hex");
            struct stat after {};
            ASSERT_EQ(lstat(kind.path.c_str(), &after), 0);
            EXPECT_EQ(after.st_mode, before.st_mode);
            EXPECT_EQ(after.st_ino, before.st_ino);
        }
    }
}

TEST(FileCommands, AFifoChosenInTheListIsRefusedWithoutWaitingForAWriter) {
    FileRig rig;
    ASSERT_EQ(mkfifo(rig.dir.File("pipe.bin").c_str(), 0644), 0);
    // The list still shows it; a double click chooses it.
    rig.h.Then([&rig] {
        const int y = rig.h.FindRow("pipe.bin");
        ASSERT_GE(y, 0) << rig.h.Text();
        const int x = rig.h.FindInRow(y, "pipe.bin");
        rig.h.Click(x, y);
        rig.h.Click(x, y, true);
    });
    rig.ExpectBox("Chyba", "Nastala chyba pri cteni", app::hc::FileOpened);
    rig.Run(app::cmOpen);
    EXPECT_FALSE(rig.work.DataLoaded);
    EXPECT_EQ(rig.work.WorkBuffer[0], 0x55);
}

TEST(FileCommands, OtherCommandsAreNotTheirs) {
    FileRig rig;
    EXPECT_FALSE(rig.commands.Handle(app::cmShowMemory));
    EXPECT_FALSE(rig.commands.Handle(tv::cmQuit));
}

} // namespace
