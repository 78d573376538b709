#include "app/console/ConsoleStartup.h"
#include "app/console/ProgramPath.h"
#include "data/Settings.h"
#include "pc/console/MemoryConsole.h"
#include "support/CipovarTexts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using Next = app::ConsoleStartup::Next;
using test_support::kUsage;
using test_support::TempDir;

std::string BadArgument(int position, const std::string& argument) {
    return "\nChyba v zadani " + std::to_string(position) + ". parametru: " + argument +
           "\nNeznamy parametr nebo neexistujici ci nedostupny soubor.\n";
}

std::string BadHex(const std::string& name, const std::string& reason) {
    return "\nChyba v souboru " + name + ".\n" + reason + "\n";
}

std::string Bytes(std::size_t size, char first) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(first + static_cast<char>(i % 13));
    }
    return bytes;
}

// Runs the console start-up in a fresh directory that holds the test's files.
class Startup : public testing::Test {
protected:
    Startup() : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir_.Path());
        dir_.Write("A.BIN", Bytes(100, 'a'));
        dir_.Write("BIG.BIN", Bytes(3000, 'b'));
        dir_.Write("EMPTY.BIN", "");
        dir_.Write("Mixed.Bin", Bytes(10, 'm'));
        dir_.Write("X.HEX", ":0100000042BD\r\n");
        dir_.Write("good.hex", ":0100000042BD\r\n:00000001FF");
        dir_.Write("BAD.HEX", ":0100000042BE\r\n:00000001FF");
        dir_.Write("NULL.HEX", "");
    }
    ~Startup() override { std::filesystem::current_path(previous_); }

    Next Run(std::vector<std::string> arguments, std::uint16_t startVideoMode = 0x0003) {
        app::ConsoleStartup app(console_, work_, settings_, std::move(arguments), "/opt/bin/",
                                data::kSettingsFileName, startVideoMode);
        const Next next = app.Run();
        lineMode_ = app.LineMode;
        noAsk_ = app.NoAsk;
        eraseFirst_ = app.EraseFirst;
        helpFile_ = app.HelpFileName;
        operation_ = app.Operation;
        lineFile_ = app.LineFileName;
        lock1_ = app.Line.Lock1;
        lock2_ = app.Line.Lock2;
        return next;
    }
    // What followed the banner.
    std::string AfterBanner() { return test_support::AfterBanner(console_.Output()); }

    TempDir dir_;
    std::filesystem::path previous_;
    pc::MemoryConsole console_;
    data::WorkData work_;
    data::ProgSettings settings_;
    bool lineMode_ = false, noAsk_ = false, eraseFirst_ = false;
    std::string helpFile_;
    app::LineOperation operation_ = app::LineOperation::Program;
    std::string lineFile_;
    bool lock1_ = false, lock2_ = false;
};

TEST_F(Startup, BannerAndNothingElseWithoutArguments) {
    work_.WorkBuffer.fill(0);
    work_.DataLoaded = true;
    work_.SaveFileName = "old";
    EXPECT_EQ(Run({}), Next::Windowed);
    const std::string output = console_.Output();
    EXPECT_EQ(output.substr(0, 63),
              "\n   Programator jednocipovych mikropocitacu ATMEL AT89C2051\u2584\n");
    std::string shadow = "    ";
    for (int i = 0; i < 55; ++i) {
        shadow += "\u2580";
    }
    EXPECT_EQ(output.substr(63, shadow.size() + 1), shadow + "\n");
    EXPECT_NE(output.find("cipovar"), std::string::npos);
    EXPECT_EQ(AfterBanner(), "");
    EXPECT_FALSE(work_.DataLoaded);
    EXPECT_TRUE(work_.SaveFileName.empty());
    EXPECT_EQ(std::count(work_.WorkBuffer.begin(), work_.WorkBuffer.end(), 0xFF), 16384);
    EXPECT_EQ(helpFile_, "/opt/bin/CIPOVAR.HLP");
    EXPECT_EQ(settings_.LastAddress, 0x07FF) << "defaults without cipovar.cfg";
}

TEST_F(Startup, VideoModeDefaultsToTheScreenFoundAtStart) {
    // A monochrome terminal of 50 lines, no cipovar.cfg: its mode.
    EXPECT_EQ(Run({}, 0x0107), Next::Windowed);
    EXPECT_EQ(settings_.VideoMode, 0x0107);
    // A cipovar.cfg says what the user chose.
    const auto bytes = data::EncodeSettings(data::DefaultSettings(0x0002));
    dir_.Write(data::kSettingsFileName, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Run({}, 0x0107), Next::Windowed);
    EXPECT_EQ(settings_.VideoMode, 0x0002);
}

// The usage text ends the program with 0 when it was asked for or the windowed start failed;
// where "/LINE" stands anywhere, also after the argument that failed, an error before the
// usage text ends it with the line mode's failure code, so that a script never takes it for
// success.
TEST_F(Startup, UsageAndErrorTexts) {
    struct Case {
        std::vector<std::string> arguments;
        std::string text;
        Next next = Next::EndProgram;
    };
    const Next failed = Next::LineModeFailed;
    const Case cases[] = {
        {{"/LINE"}, kUsage, failed},
        {{"/?"}, kUsage},
        {{"/h"}, kUsage},
        {{"/Help"}, kUsage},
        {{"-h"}, kUsage},
        {{"--help"}, kUsage},
        {{"/LINE", "/HELP"}, kUsage},
        {{"/X"}, BadArgument(1, "/X") + kUsage},
        {{"/X", "/line"}, BadArgument(1, "/X") + kUsage, failed},
        {{"/lpt1", "/x"}, BadArgument(2, "/x") + kUsage},
        {{"A.BIN", "/FOO", "/LPT2"}, BadArgument(2, "/FOO") + kUsage},
        {{"MIXED.BIN"}, BadArgument(1, "MIXED.BIN") + kUsage}, // names are case sensitive
        {{"."}, BadArgument(1, ".") + kUsage},                 // a directory is no file
        {{"/LINE", "."}, BadArgument(2, ".") + kUsage, failed},
        {{"X.HEX"},
         BadHex("X.HEX", "Soubor neobsahuje znacku konce dat. Pravdepodobne je poskozen!") +
             kUsage},
        {{"BAD.HEX"},
         BadHex("BAD.HEX", "Soubor obsahuje chybna data (spatny kontrolni soucet)!") + kUsage},
        {{"BAD.HEX", "/LINE"},
         BadHex("BAD.HEX", "Soubor obsahuje chybna data (spatny kontrolni soucet)!") + kUsage,
         failed},
        {{"NULL.HEX"}, BadHex("NULL.HEX", "Soubor neobsahuje zadna data!") + kUsage},
        {{"/LINE", "EMPTY.BIN"}, kUsage, failed},
        {{"/line", "A.BIN", "/?"}, kUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        console_ = pc::MemoryConsole();
        EXPECT_EQ(Run(c.arguments), c.next);
        EXPECT_EQ(AfterBanner(), c.text);
        EXPECT_EQ(settings_.PortIndex, 0) << "no option after the failing argument counts";
    }
}

TEST_F(Startup, FilesLoadAsTypedAndOptionsApplyInOrder) {
    EXPECT_EQ(Run({"/line", "Mixed.Bin", "/noask", "/Erase"}), Next::LineMode);
    EXPECT_TRUE(lineMode_ && noAsk_ && eraseFirst_);
    EXPECT_TRUE(work_.DataLoaded);
    EXPECT_EQ(work_.BinFileName, "Mixed.Bin");
    EXPECT_EQ(work_.WorkBuffer[0], 'm');
    EXPECT_EQ(work_.WorkBuffer[10], 0xFF);

    EXPECT_EQ(Run({"good.hex", "/LPT3", "/SAFE"}), Next::Windowed);
    EXPECT_EQ(work_.HexFileName, "good.hex");
    EXPECT_TRUE(work_.BinFileName.empty());
    EXPECT_EQ(work_.WorkBuffer[0], 0x42);
    EXPECT_EQ(settings_.PortIndex, 2);
    EXPECT_EQ(settings_.StepMode, data::kStepModeSafe);

    EXPECT_EQ(Run({"/STEP", "/LPT2", "/2KB", "/16KB"}), Next::Windowed);
    EXPECT_EQ(settings_.StepMode, data::kStepModeFull);
    EXPECT_FALSE(settings_.ProgOptions.FastMode);
    EXPECT_EQ(settings_.PortIndex, 1);
    EXPECT_EQ(settings_.LastAddress, 0x3FFF);

    // The fast mode is bit 5 of the options; the other options stay.
    EXPECT_EQ(Run({"/fast"}), Next::Windowed);
    EXPECT_EQ(settings_.ProgOptions,
              (data::ProgOptionSet{.BlankCheck = true, .Verify = true, .FastMode = true}));

    EXPECT_EQ(Run({"EMPTY.BIN"}), Next::Windowed);
    EXPECT_FALSE(work_.DataLoaded);
    EXPECT_TRUE(work_.BinFileName.empty());
}

TEST_F(Startup, BinarySizeIsTheChipSizeInForceWhenTheFileIsRead) {
    struct Case {
        std::vector<std::string> arguments;
        std::size_t loaded;
        std::uint16_t lastAddress;
    };
    const Case cases[] = {
        {{"BIG.BIN", "/1KB"}, 2048, 0x03FF},
        {{"/1KB", "BIG.BIN"}, 1024, 0x03FF},
        {{"/4KB", "BIG.BIN"}, 3000, 0x0FFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        Run(c.arguments);
        EXPECT_EQ(settings_.LastAddress, c.lastAddress);
        EXPECT_EQ(work_.WorkBuffer[c.loaded - 1],
                  static_cast<std::uint8_t>(Bytes(3000, 'b')[c.loaded - 1]));
        EXPECT_EQ(work_.WorkBuffer[c.loaded], 0xFF);
    }
}

TEST_F(Startup, CommandLineWinsOverTheSettingsFile) {
    data::ProgSettings stored = data::DefaultSettings(3);
    stored.PortIndex = 0;
    stored.LastAddress = 0x0FFF;
    stored.ProgrammedCount = 7;
    ASSERT_TRUE(data::SaveSettings(stored).Succeeded());
    Run({"/LPT2"});
    EXPECT_EQ(settings_.PortIndex, 1);
    EXPECT_EQ(settings_.LastAddress, 0x0FFF);
    EXPECT_EQ(settings_.ProgrammedCount, 0);
}

TEST_F(Startup, FailedHexLeavesEarlierFileInMemory) {
    EXPECT_EQ(Run({"A.BIN", "BAD.HEX"}), Next::EndProgram);
    EXPECT_EQ(work_.WorkBuffer[0], 'a');
    EXPECT_EQ(work_.BinFileName, "A.BIN");
    EXPECT_TRUE(work_.HexFileName.empty());
}

// The help file lies beside the program, wherever the program is started from.
TEST(ProgramDirectory, IsTheExecutablesDirectoryWithItsSlash) {
    TempDir elsewhere;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.Path());
    const std::string directory = app::ProgramDirectory();
    std::filesystem::current_path(previous);
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    EXPECT_EQ(std::filesystem::canonical(directory),
              std::filesystem::canonical(STARTUP_TEST_DIRECTORY));
}

// The operation options decide the operation and whether a file argument is loaded: the file
// /READ writes is only named (it need not exist), the file /VERIFY compares with is loaded.
TEST_F(Startup, TheLineModesOperationAndItsFile) {
    struct Case {
        std::vector<std::string> arguments;
        app::LineOperation operation;
        std::string file;
        bool loaded; // A.BIN's bytes are in the working memory
        bool lock1, lock2;
    };
    using Op = app::LineOperation;
    const Case cases[] = {
        {{"/LINE", "A.BIN"}, Op::Program, "A.BIN", true, false, false},
        {{"/LINE", "A.BIN", "/lock2"}, Op::Program, "A.BIN", true, false, true},
        {{"/LINE", "/ERASE", "A.BIN", "/LOCK1"}, Op::Program, "A.BIN", true, true, false},
        {{"/LINE", "/LOCK1", "/LOCK2"}, Op::Lock, "", false, true, true},
        {{"/LINE", "/read", "new.hex"}, Op::Read, "new.hex", false, false, false},
        {{"/LINE", "A.BIN", "/READ"}, Op::Read, "A.BIN", false, false, false},
        {{"/LINE", "/VERIFY", "A.BIN"}, Op::Verify, "A.BIN", true, false, false},
        {{"/LINE", "/BLANK"}, Op::Blank, "", false, false, false},
        {{"/LINE", "/ERASEONLY", "/NOASK"}, Op::EraseOnly, "", false, false, false},
        {{"/LINE", "/SIGNATURE", "/4KB"}, Op::Signature, "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        work_.Erase();
        EXPECT_EQ(Run(c.arguments), Next::LineMode) << AfterBanner();
        EXPECT_EQ(operation_, c.operation);
        EXPECT_EQ(lineFile_, c.file);
        EXPECT_EQ(work_.DataLoaded, c.loaded);
        EXPECT_EQ(work_.WorkBuffer[0] == 'a', c.loaded);
        EXPECT_EQ(lock1_, c.lock1);
        EXPECT_EQ(lock2_, c.lock2);
        EXPECT_FALSE(std::filesystem::exists("new.hex")) << "nothing is written at the start";
    }
}

} // namespace
