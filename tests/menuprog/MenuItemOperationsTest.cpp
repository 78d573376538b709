// The chip operations on the simulated board and the virtual clock: what they do to the chip,
// what they show, how they end, and that the board sees no protocol violation.
#include "MenuFakes.h"
#include "menuprog/MenuProgram.h"
#include "menuprog/ProgramEnd.h"
#include "menuprog/Texts.h"
#include "pc/clock/VirtualClock.h"
#include "pc/crt/MemoryCrt.h"
#include "pc/exit/ExitGuard.h"
#include "sim/SimBoard.h"
#include "support/FileKinds.h"
#include "support/TestName.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using menuprog_test::Access;
using menuprog_test::ReadFile;
using menuprog_test::TappedPorts;
using menuprog_test::WorkingDirectory;
using menuprog_test::WriteFile;

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    }
    return bytes;
}

class MenuItemOperationsTest : public testing::Test {
protected:
    explicit MenuItemOperationsTest(sim::SimOptions options = {}) : board(clock, options) {
        // As after start-up: the board on 0x278, the loop calibrated for this clock.
        program.Board().SetPortBase(0x278);
        program.Board().Timer().SetLoopsPerMicrosecond(1000.0L); // 1 ns a turn
        // The screen as the menu leaves it to an item: all but the bottom row.
        crt.Window(1, 1, pc::kCrtColumns, pc::kCrtRows - 1);
    }
    void TearDown() override {
        for (const sim::Violation& v : board.Violations()) {
            EXPECT_TRUE(knownShortfalls.contains(v.kind)) << board.ViolationsText();
        }
        EXPECT_TRUE(board.Idle()) << "the chip is left powered";
    }
    std::vector<std::uint8_t>& Flash() { return board.GetChip()->Flash(); }
    // What the operations wrote in the lower half of the screen, and on all of it above the
    // bottom row (which keeps the note about the board).
    std::string Lower() const { return crt.WindowTranscript(13, 24); }
    std::string Full() const { return crt.WindowTranscript(1, 24); }
    // Writes of value to the control register of the board's port.
    std::vector<std::size_t> ControlWrites(std::uint8_t value) const {
        std::vector<std::size_t> at;
        for (std::size_t i = 0; i < ports.log.size(); ++i) {
            const Access& a = ports.log[i];
            if (a.write && a.address == 0x27A && a.value == value) {
                at.push_back(i);
            }
        }
        return at;
    }

    WorkingDirectory directory;
    pc::VirtualClock clock;
    sim::SimBoard board;
    TappedPorts ports{board, clock};
    pc::MemoryCrt crt;
    // Datasheet times a test's operation is known to fall short of.
    std::set<sim::ViolationKind> knownShortfalls;
    int signalAfterTransfers = -1;
    int checks = 0;
    menuprog::MenuProgram program{
        crt, ports, clock, [this] {
            return signalAfterTransfers >= 0 && ++checks > signalAfterTransfers ? SIGINT : 0;
        }};
    menuprog::MenuState& state = program.State();
    menuprog::MenuItemOperations& operations = program.Operations();
};

TEST_F(MenuItemOperationsTest, WriteProgramsTheFileAndFFAboveIt) {
    struct Case {
        std::size_t size;
        bool note; // that only the first 2048 bytes go to the chip
    };
    // The empty file last: what a longer one left in the image must not be programmed.
    for (const Case c : {Case{1000, false}, Case{2048, false}, Case{4096, true}, Case{5000, true},
                         Case{0, false}}) {
        const std::string file = Pattern(c.size);
        WriteFile("image.bin", file);
        std::fill(Flash().begin(), Flash().end(), 0xFF);
        state.BurnFileName = "image.bin";
        const std::size_t before = Lower().size(), loadBefore = Full().size();
        operations.MenuWriteChip();
        const std::string text = Lower().substr(before), load = Full().substr(loadBefore);
        const auto wanted = [&](std::size_t i) {
            return i < c.size ? static_cast<std::uint8_t>(file[i]) : std::uint8_t{0xFF};
        };
        for (std::size_t i = 0; i < 2048; ++i) {
            ASSERT_EQ(Flash()[i], wanted(i)) << c.size << " at " << i;
        }
        EXPECT_EQ(Count(text, " verify:"), 2048u) << c.size;
        EXPECT_EQ(Count(text, "Chyba zapisu"), 0u) << c.size;
        for (const std::uint16_t address : {1, 2047}) {
            const std::string bits = menuprog::BinText8(wanted(address));
            EXPECT_NE(text.find("ADR:" + menuprog::HexText4(address) + "=" + bits +
                                " verify:" + bits + "\r\n"),
                      std::string::npos)
                << c.size << " at " << address;
        }
        EXPECT_NE(text.find("Zapis ukoncen, power_down\r\n"), std::string::npos) << c.size;
        EXPECT_EQ(load.find("soubor ma " + std::to_string(c.size) +
                            " bajtu, do atmela jde jen prvnich 2048 bajtu\r\n") !=
                      std::string::npos,
                  c.note)
            << c.size;
        EXPECT_EQ(operations.ImageBuffer[2047], wanted(2047)) << c.size;
        EXPECT_EQ(operations.ImageBuffer[2048], 0xFF) << "no more than the chip is read";
    }
    EXPECT_EQ(crt.BellCount(), 0);
}

TEST_F(MenuItemOperationsTest, WrongByteIsReportedAndTheWriteGoesOn) {
    std::string file(2048, '\xFF');
    file[0x10] = '\xA5';
    WriteFile("one.bin", file);
    Flash()[0x10] = 0xA4; // not erased: programming cannot set its bit 0 again
    state.BurnFileName = "one.bin";
    operations.MenuWriteChip();
    const std::string text = Lower();
    EXPECT_NE(text.find("ADR:0010=10100101 verify:10100100  Chyba zapisu!\a\r\n"),
              std::string::npos);
    EXPECT_EQ(Count(text, "Chyba zapisu"), 1u);
    EXPECT_EQ(crt.BellCount(), 1);
    EXPECT_NE(text.find("ADR:07ff="), std::string::npos) << "the write went on to the end";
    EXPECT_NE(text.find("Zapis ukoncen, power_down"), std::string::npos);
}

TEST_F(MenuItemOperationsTest, UnreadableBurnFileProgramsNothing) {
    // Neither a FIFO (which would block the open) nor a device (/dev/zero without end) is
    // opened at all.
    std::vector<std::string> names = {"missing.bin", ""};
    for (const test_support::FileKind& kind : test_support::SpecialFiles(".", ".bin")) {
        names.push_back(kind.path);
    }
    for (const std::string& name : names) {
        ports.log.clear();
        crt.PushKeys("k");
        state.BurnFileName = name;
        const std::size_t before = crt.Transcript().size();
        operations.MenuWriteChip();
        const std::string text = crt.Transcript().substr(before);
        EXPECT_NE(text.find("soubor " + name +
                            " nelze otevrit ani precist, nic nebylo "
                            "naprogramovano!!\a\r\n"),
                  std::string::npos)
            << name;
        EXPECT_TRUE(ports.log.empty()) << name;
        EXPECT_EQ(crt.KeysLeft(), 0u) << "the message waits for a key";
    }
    EXPECT_EQ(Flash(), std::vector<std::uint8_t>(2048, 0xFF));
}

TEST_F(MenuItemOperationsTest, MissingBurnNameAsksForOne) {
    WriteFile("typed.bin", std::string(10, '\0'));
    crt.PushKeys("typed.bin\r");
    operations.MenuWriteChip();
    EXPECT_EQ(crt.Transcript().rfind("nebylo zadano platne jmeno souboru!!\a\r\nZadejte jmeno", 0),
              0u);
    EXPECT_EQ(state.BurnFileName, "typed.bin");
    EXPECT_EQ(Flash()[9], 0x00);
}

TEST_F(MenuItemOperationsTest, ReadAsksForAMissingNameAndSavesExactly2048Bytes) {
    const std::string content = Pattern(2048);
    std::copy(content.begin(), content.end(), Flash().begin());
    Flash()[2047] = 0xFF;
    crt.PushKeys("dump.bin\r");
    operations.MenuReadChip();
    EXPECT_EQ(Full().rfind("nebylo zadano platne jmeno souboru!!\a\r\n", 0), 0u);
    const std::string text = Lower();
    EXPECT_EQ(crt.BellCount(), 1);
    const std::string saved = ReadFile("dump.bin");
    ASSERT_EQ(saved.size(), 2048u);
    EXPECT_EQ(saved.substr(0, 2047), content.substr(0, 2047));
    EXPECT_NE(text.find("ADR:0001 : 00001010\r\n"), std::string::npos);
    EXPECT_NE(text.find("ADR:07ff : 11111111\r\n"), std::string::npos);
    for (const char* line :
         {"ctu atmela\r\n", "Cteni ukonceno, power_down\r\n", "Pokus o zapis na disk\r\n",
          "Zapsano na disk\r\n", "Snad se to zapsalo....\r\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST_F(MenuItemOperationsTest, UnwritableDumpFileIsReportedAndTheReadStands) {
    Flash()[0] = 0x12;
    std::vector<std::string> names = {"no-such-folder/dump.bin"};
    for (const test_support::FileKind& kind : test_support::SpecialFiles(".", ".bin")) {
        names.push_back(kind.path);
    }
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        struct stat before {};
        lstat(name.c_str(), &before);
        state.DumpFileName = name;
        crt.PushKeys("k");
        const std::size_t start = Lower().size();
        operations.MenuReadChip();
        const std::string text = Lower().substr(start);
        EXPECT_NE(text.find("soubor " + name +
                            " nelze vytvorit ani zapsat, obsah atmela nebyl ulozen!!\a\r\n"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("Snad se to zapsalo"), std::string::npos);
        EXPECT_EQ(operations.ImageBuffer[0], 0x12);
        EXPECT_EQ(crt.KeysLeft(), 0u);
        struct stat after {};
        lstat(name.c_str(), &after);
        EXPECT_EQ(after.st_mode, before.st_mode) << "left as it was";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              4)
        << "the four special files, and no temporary file";
}

TEST_F(MenuItemOperationsTest, ADumpThatFillsTheDiskKeepsTheOldDump) {
    const std::string old(2048, 'o');
    WriteFile("dump.bin", old);
    state.DumpFileName = "dump.bin";
    // In a child whose file size limit lets only half the dump through, with the signal of
    // that limit handled as the program handles it.
    const pid_t child = fork();
    if (child == 0) {
        pc::ExitGuard guard;
        const rlimit half{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &half);
        crt.PushKeys("k");
        operations.MenuReadChip();
        _exit(Lower().find("soubor dump.bin nelze vytvorit ani zapsat") != std::string::npos ? 0
                                                                                             : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the limit's signal must not end the program";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed dump is reported";
    EXPECT_EQ(ReadFile("dump.bin"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file is left";
}

TEST_F(MenuItemOperationsTest, AHugeSparseBurnFileGivesItsFirst2048BytesAtOnce) {
    WriteFile("sparse.bin", Pattern(4096));
    const std::uintmax_t size = std::uintmax_t{50} << 30;
    ASSERT_EQ(truncate("sparse.bin", static_cast<off_t>(size)), 0);
    state.BurnFileName = "sparse.bin";
    operations.MenuWriteChip();
    const std::string pattern = Pattern(2048);
    EXPECT_EQ(std::string(Flash().begin(), Flash().end()), pattern);
    EXPECT_NE(Full().find("soubor ma " + std::to_string(size) +
                          " bajtu, do atmela jde jen prvnich 2048 bajtu\r\n"),
              std::string::npos);
}

TEST_F(MenuItemOperationsTest, SignatureShowsTheFirstByte) {
    crt.PushKeys("k");
    operations.MenuReadSignature();
    EXPECT_NE(Lower().find("Cteni signature bytu\r\nStav: 00011110\r\nPower down\r\n"),
              std::string::npos);
    EXPECT_NE(Full().find("Precteny signature byte=001e hexa,  00011110 bin\r\n"
                          "Stisknete klavesu pro navrat do menu\r\n"),
              std::string::npos);
    EXPECT_EQ(crt.RowText(1).substr(0, 48), "Precteny signature byte=001e hexa,  00011110 bin");
    EXPECT_EQ(crt.KeyWaits(), 1);
}

TEST_F(MenuItemOperationsTest, EraseClearsTheChipAndWaitsForAKey) {
    std::fill(Flash().begin(), Flash().end(), 0x00);
    board.GetChip()->SetLockBits(true, false);
    crt.PushKeys("k");
    operations.MenuEraseChip();
    EXPECT_EQ(Flash(), std::vector<std::uint8_t>(2048, 0xFF));
    EXPECT_FALSE(board.GetChip()->LockBit1());
    EXPECT_NE(Lower().find("chip_erase atmela\r\nkonec erase, power_down\r\n\r\nPress the key to "
                           "continue \r\n"),
              std::string::npos);
    EXPECT_EQ(crt.KeyWaits(), 1);
    // PROG low for 10 ms, then 12 V for another 10 ms.
    const std::vector<std::size_t> low = ControlWrites(0x03);
    ASSERT_EQ(low.size(), 1u);
    const Access& progLow = ports.log[low[0]];
    const Access& progHigh = ports.log[low[0] + 3]; // after the two timing marks
    EXPECT_EQ(progHigh.value, 0x01);
    EXPECT_GE(progHigh.micros - progLow.micros, 10000u);
    EXPECT_LE(progHigh.micros - progLow.micros, 10010u);
}

// The lock-bit item switches 12 V on, pulses PROG and switches 12 V off in displayed transfers
// timed as the write pulse is, and gives the lock bit its write cycle before the power-down:
// every datasheet time is kept.
TEST_F(MenuItemOperationsTest, LockBitChoices) {
    struct Case {
        char key;
        bool touched, lockBit1, lockBit2;
    };
    const Case cases[] = {{'1', true, true, false},   {'2', true, false, true},
                          {'x', false, false, false}, {'X', true, false, true},
                          {'3', true, false, true},   {pc::kKeyEsc, true, false, true}};
    for (const Case& c : cases) {
        board.GetChip()->SetLockBits(false, false);
        ports.log.clear();
        crt.PushKeys(std::string(1, c.key) + (c.touched ? "k" : ""));
        const std::size_t before = crt.Transcript().size();
        operations.MenuLockBits();
        const std::string text = crt.Transcript().substr(before);
        EXPECT_EQ(!ports.log.empty(), c.touched) << c.key;
        EXPECT_EQ(board.GetChip()->LockBit1(), c.lockBit1) << c.key;
        EXPECT_EQ(board.GetChip()->LockBit2(), c.lockBit2) << c.key;
        if (c.touched) {
            EXPECT_NE(text.find(std::string("LB1=1   LB2=") + (c.key == '1' ? '1' : '0') +
                                "\r\nPro pokracovani potvrd postup klavesou\r\n\r\n"),
                      std::string::npos);
        }
        EXPECT_EQ(crt.KeysLeft(), 0u) << c.key;
    }
}

TEST_F(MenuItemOperationsTest, InputThatEndsChoosesNoLockBit) {
    // Ended at the choice (which reads as Esc, a choice of lock bit 2), or at the key that
    // confirms it.
    for (const std::string keys : {"", "2"}) {
        pc::MemoryCrt screen;
        menuprog::MenuProgram run{screen, ports, clock};
        ports.log.clear();
        screen.PushKeys(keys);
        run.Operations().MenuLockBits();
        EXPECT_TRUE(ports.log.empty()) << keys;
        EXPECT_FALSE(board.GetChip()->LockBit2()) << keys;
    }
}

TEST_F(MenuItemOperationsTest, TestWriteWithoutANameSendsNothing) {
    operations.MenuTestWrite();
    EXPECT_EQ(crt.Transcript(), "nebylo zadano platne jmeno souboru!!\a\r\n");
    EXPECT_EQ(crt.BellCount(), 1);
    EXPECT_TRUE(ports.log.empty());
}

// Without the debug stops the test write's four control writes are timed as the write pulse's
// (12 V set up 10 us, PROG low 50 us, 12 V held 10 us), without the timing marks: the chip
// takes every byte with every datasheet time kept.
TEST_F(MenuItemOperationsTest, TestWriteWithDebugOffIsTimedAsTheWritePulse) {
    WriteFile("image.bin", Pattern(2048));
    state.BurnFileName = "image.bin";
    operations.MenuTestWrite();
    const std::vector<std::size_t> low = ControlWrites(0x03);
    ASSERT_EQ(low.size(), 2048u);
    for (const std::size_t at : low) {
        const Access& twelveOn = ports.log[at - 1];
        const Access& progHigh = ports.log[at + 1];
        const Access& twelveOff = ports.log[at + 2];
        ASSERT_TRUE(twelveOn.write && twelveOn.address == 0x27A && twelveOn.value == 0x01);
        ASSERT_TRUE(progHigh.write && progHigh.address == 0x27A && progHigh.value == 0x01);
        ASSERT_TRUE(twelveOff.write && twelveOff.address == 0x27A && twelveOff.value == 0x0D);
        ASSERT_GE(ports.log[at].micros - twelveOn.micros, 10u);
        ASSERT_GE(progHigh.micros - ports.log[at].micros, 50u);
        ASSERT_LE(progHigh.micros - ports.log[at].micros, 50u + 3);
        ASSERT_GE(twelveOff.micros - progHigh.micros, 20u) << "10 us and a slow PROG's 10 us";
    }
    EXPECT_EQ(std::equal(Flash().begin(), Flash().end(), Pattern(2048).begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }),
              true);
}

TEST_F(MenuItemOperationsTest, SteppedPulseWaitsAfterEachOfItsFourWrites) {
    // The keys answer at once on this clock; a user takes longer than the 10 us of 12 V.
    knownShortfalls = {sim::ViolationKind::VppSetUp, sim::ViolationKind::VppHold};
    program.Board().SetDebugMode(true);
    std::vector<std::size_t> writesAtWait;
    crt.OnKeyWait([&](pc::MemoryCrt&) { writesAtWait.push_back(ports.log.size()); });
    crt.PushKeys("abcd");
    menuprog::BoardLines& l = program.Board().Lines();
    l.SupplyOn();
    l.P1Release = 1;
    l.P34 = l.P35 = l.P37 = 1; // write code
    program.Board().SendBoardLines(false);
    l.Prog = 1;
    l.RstAt5V();
    program.Board().SendBoardLines(false);
    ports.log.clear();
    operations.SteppedWritePulse();
    EXPECT_EQ(writesAtWait, (std::vector<std::size_t>{1, 2, 3, 4}));
    EXPECT_EQ(Count(crt.Transcript(), "Klabni keybu\r\n"), 4u);
    std::vector<std::uint8_t> values;
    for (const Access& a : ports.log) {
        values.push_back(a.value);
    }
    EXPECT_EQ(values, (std::vector<std::uint8_t>{0x01, 0x03, 0x01, 0x0D}));
    program.Board().SetDebugMode(false);
    clock.AdvanceMicros(2000); // the byte's write cycle
    program.Board().PowerDown(false);
}

TEST_F(MenuItemOperationsTest, WritePulseTimesItsWidthsBetweenMarks) {
    WriteFile("image.bin", std::string(2048, '\x5A'));
    state.BurnFileName = "image.bin";
    operations.MenuWriteChip();
    const std::vector<std::size_t> low = ControlWrites(0x03);
    ASSERT_EQ(low.size(), 2048u);
    const Access& progLow = ports.log[low[0]];
    const Access& progHigh = ports.log[low[0] + 3];
    const Access& twelveOn = ports.log[low[0] - 3];
    const Access& twelveOff = ports.log[low[0] + 6];
    EXPECT_EQ(twelveOn.value, 0x01);
    EXPECT_EQ(progHigh.value, 0x01);
    EXPECT_EQ(twelveOff.value, 0x0D);
    EXPECT_GE(progHigh.micros - progLow.micros, 50u);
    EXPECT_GE(progLow.micros - twelveOn.micros, 10u);
    EXPECT_GE(twelveOff.micros - progHigh.micros, 10u);
    // 70 us of timed waits, 10 us more of hold for a slow PROG line, the nine port accesses
    // from one end to the other, and the microsecond by which each wait makes sure of its time.
    EXPECT_LE(twelveOff.micros - twelveOn.micros,
              70u + 10 + 9 * menuprog_test::kPortAccessMicros + 4);
    // The timing marks on 0x278 frame each wait.
    EXPECT_EQ(ports.log[low[0] + 1].address, 0x278);
    EXPECT_EQ(ports.log[low[0] + 1].value, 0x01);
    EXPECT_EQ(ports.log[low[0] + 2].value, 0x00);
    // From 12 V on to 12 V off one timed stretch: the port layer writes no trace inside.
    EXPECT_NE(twelveOn.stretch, 0);
    for (std::size_t at = low[0] - 3; at <= low[0] + 6; ++at) {
        EXPECT_EQ(ports.log[at].stretch, twelveOn.stretch) << at;
    }
}

TEST_F(MenuItemOperationsTest, SignalDuringAnOperationPowersTheChipDown) {
    WriteFile("image.bin", Pattern(2048));
    WriteFile("read_me.txt", "x\n");
    signalAfterTransfers = 500;
    crt.PushKeys("s1");
    const int code = program.Run({"image.bin"});
    EXPECT_EQ(code, 128 + SIGINT);
    EXPECT_NE(program.FailureReport().find("procesor je vypnut"), std::string::npos);
    EXPECT_NE(crt.Transcript().find("Zapisuji do jednocipu 2k dat"), std::string::npos);
}

TEST_F(MenuItemOperationsTest, EscAtADebugStopEndsAtOnceWithTheLinesAsTheyAre) {
    WriteFile("read_me.txt", "x\n");
    WriteFile("image.bin", Pattern(2048));
    // The load's pause, then <DH> and <RH> of the supply-off and the supply-on transfer, then
    // <DH> of the next one: the supply is on when Esc comes at its <RH>.
    crt.PushKeys("sd1      ");
    crt.PushKeys(std::string(1, pc::kKeyEsc));
    EXPECT_EQ(program.Run({"image.bin"}), 0);
    EXPECT_FALSE(board.Idle()) << "the lines stay where the user stopped them";
    EXPECT_EQ(crt.Transcript().find("Zapis ukoncen"), std::string::npos);
    program.Board().ResetLines(); // for the idle check of this fixture
}

// A signal that interrupts a key wait inside an item: the wait is left without its key, the
// item and the menu go no further, and only the signal's power-down reaches the board.
struct WaitCase {
    const char* name;
    std::string item;
    std::string choicePrompt, choice; // a question answered on the way
    std::string waitPrompt;           // the wait the signal interrupts
};

class SignalAtAKeyWaitTest : public MenuItemOperationsTest,
                             public testing::WithParamInterface<WaitCase> {
protected:
    std::size_t Writes() const {
        return static_cast<std::size_t>(std::count_if(ports.log.begin(), ports.log.end(),
                                                      [](const Access& a) { return a.write; }));
    }
};

TEST_P(SignalAtAKeyWaitTest, EndsTheItemWithNothingMoreShownOrSent) {
    const WaitCase& c = GetParam();
    WriteFile("read_me.txt", "x\n");
    std::optional<std::size_t> writesAtWait;
    crt.OnKeyWait([&](pc::MemoryCrt& screen) {
        const std::string& text = screen.Transcript();
        if (!c.choice.empty() && text.ends_with(c.choicePrompt)) {
            screen.PushKeys(c.choice);
        } else if (!writesAtWait && text.ends_with(c.waitPrompt)) {
            writesAtWait = Writes();
            signalAfterTransfers = 0;
            checks = 0;
            screen.ResizeTerminal(80, 25); // the wait cut short, as a signal does
            screen.PushKeys("k");
        }
    });
    crt.PushKeys("s" + c.item);
    EXPECT_EQ(program.Run({"missing.bin"}), 128 + SIGINT);
    ASSERT_TRUE(writesAtWait) << crt.Transcript();
    EXPECT_TRUE(crt.Transcript().ends_with(c.waitPrompt)) << crt.Transcript();
    std::string shown = c.waitPrompt.substr(0, c.waitPrompt.find('\r'));
    shown.erase(shown.find_last_not_of(' ') + 1); // as the screen's text has it
    EXPECT_NE(crt.ScreenText().find(shown), std::string::npos) << "the screen as it stood";
    EXPECT_EQ(crt.KeysLeft(), 1u) << "the key after the signal answers nothing";
    // The power-down after the signal: three transfers of four writes.
    EXPECT_EQ(Writes() - *writesAtWait, 12u);
}

INSTANTIATE_TEST_SUITE_P(
    Items, SignalAtAKeyWaitTest,
    testing::Values(WaitCase{"WriteWithoutItsFile", "1", "", "",
                             "Stisknete klavesu pro navrat do menu\r\n"},
                    WaitCase{"Signature", "6", "", "", "Stisknete klavesu pro navrat do menu\r\n"},
                    WaitCase{"EraseDone", "7", "", "", "Press the key to continue \r\n"},
                    WaitCase{"LockBitConfirmation", "8", "Vyber si z nabidky\r\n", "1",
                             "Pro pokracovani potvrd postup klavesou\r\n\r\n"}),
    [](const testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

class NeverReadyTest : public MenuItemOperationsTest {
protected:
    static sim::SimOptions NeverReady() {
        sim::SimOptions options;
        options.neverReady = true;
        return options;
    }
    NeverReadyTest() : MenuItemOperationsTest(NeverReady()) {}
};

TEST_F(NeverReadyTest, BusyWaitIsBoundedReportedAndThePowerGoesOff) {
    WriteFile("image.bin", Pattern(2048));
    state.BurnFileName = "image.bin";
    crt.PushKeys("k");
    const std::uint64_t start = clock.MonotonicMicros();
    operations.MenuWriteChip();
    const std::string text = Lower();
    EXPECT_NE(
        text.find("BUSY!cekam..\r\natmel stale hlasi BUSY na ADR:0000, zapis prerusen!!\a\r\n"),
        std::string::npos);
    EXPECT_EQ(Count(text, " verify:"), 0u) << "nothing more is sent to the chip";
    EXPECT_EQ(ControlWrites(0x03).size(), 1u);
    EXPECT_LT(clock.MonotonicMicros() - start, 100'000u);
    EXPECT_EQ(crt.KeysLeft(), 0u);
}

// A slow board (PROG pulled up late, P1 through weak pull-ups, alone and together): item 1
// programs the file and item 8 both lock bits, with every datasheet time kept.
class SlowBoardMenuTest : public MenuItemOperationsTest,
                          public testing::WithParamInterface<const char*> {
protected:
    SlowBoardMenuTest() : MenuItemOperationsTest(sim::ParseSimOptions(GetParam()).options) {}
};

TEST_P(SlowBoardMenuTest, ProgramsTheFileAndTheLockBits) {
    WriteFile("image.bin", Pattern(2048));
    state.BurnFileName = "image.bin";
    operations.MenuWriteChip();
    EXPECT_EQ(std::equal(Flash().begin(), Flash().end(), Pattern(2048).begin(),
                         [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); }),
              true);
    EXPECT_EQ(Count(Lower(), "Chyba zapisu"), 0u);
    for (const char key : {'1', '2'}) {
        crt.PushKeys(std::string(1, key) + "k");
        operations.MenuLockBits();
    }
    EXPECT_TRUE(board.GetChip()->LockBit1());
    EXPECT_TRUE(board.GetChip()->LockBit2());
    EXPECT_TRUE(board.Violations().empty()) << board.ViolationsText();
}

INSTANTIATE_TEST_SUITE_P(Boards, SlowBoardMenuTest,
                         testing::Values("prog-rise=5,settle=5", "prog-rise=5", "settle=5"),
                         [](const auto& testCase) {
                             return test_support::TestName(testCase.param);
                         });

} // namespace
