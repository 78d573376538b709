// A table of the situations in which the programs speak of the board, the port, the simulated
// chip and the terminal, and in which cipovar-wave tells what is wrong with its files. Each runs
// the real program; what it prints on standard output and standard error holds the expected Czech
// text and no English word.
#include "support/EnglishWords.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using test_support::TempDir;

// "@" in a value or an argument stands for the test's own folder.
struct TextCase {
    const char* name;
    const char* program;
    std::vector<std::pair<std::string, std::string>> environment;
    std::vector<std::string> arguments;
    const char* expected;                                    // a text the run must print
    enum { None, Plain, Directory, Locked } chipFile = None; // what stands at @/chip.sim
};

std::string InFolder(std::string text, const std::string& folder) {
    for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
        text.replace(at, 1, folder);
        at += folder.size();
    }
    return text;
}

// The board's and the chip file's texts come before any chip operation: reading the signature,
// which takes a few milliseconds, shows them. The chip file is written after a run that changed
// the chip: setting a lock bit is as quick.
const std::vector<std::string> kReadTheSignature = {"/LINE", "/NOASK", "/SIGNATURE"};
const std::vector<std::string> kSetALockBit = {"/LINE", "/NOASK", "/LOCK1"};

class CzechTexts : public testing::TestWithParam<TextCase> {};

TEST_P(CzechTexts, HoldNoEnglishWord) {
    const TextCase& c = GetParam();
    TempDir dir;
    const std::string d = dir.Path().string();
    int lock = -1;
    switch (c.chipFile) {
    case TextCase::Plain:
        std::ofstream(d + "/chip.sim") << "not a chip\n";
        break;
    case TextCase::Directory:
        std::filesystem::create_directory(d + "/chip.sim");
        break;
    case TextCase::Locked:
        // Another run holds the chip file.
        lock = ::open((d + "/chip.sim.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
        break;
    case TextCase::None:
        break;
    }
    std::vector<std::pair<std::string, std::string>> environment = {
        {"CIPOVAR_BOARD", "sim"}, {"CIPOVAR_SIM_CHIP", d + "/chip.sim"}, {"CIPOVAR_SIM", ""}};
    for (const auto& [name, value] : c.environment) {
        environment.emplace_back(name, InFolder(value, d));
    }
    std::vector<std::string> arguments;
    for (const std::string& argument : c.arguments) {
        arguments.push_back(InFolder(argument, d));
    }
    const test_support::Finished run =
        test_support::RunProgram(c.program, arguments, d, d, environment);
    if (lock >= 0) {
        ::close(lock);
    }
    const std::string all = run.out + run.err;
    EXPECT_NE(all.find(InFolder(c.expected, d)), std::string::npos) << all;
    EXPECT_EQ(test_support::Joined(test_support::EnglishWords(all)), "") << all;
}

INSTANTIATE_TEST_SUITE_P(
    Situations, CzechTexts,
    testing::Values(
        TextCase{"simulated_board",
                 CIPOVAR_BINARY,
                 {},
                 kReadTheSignature,
                 "LPT1 (0x378): pracuji se SIMULOVANYM programatorem: AT89C2051 (2048 bajtu), "
                 "cip ulozen v @/chip.sim."},
        TextCase{"auto_without_the_device",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_BOARD", "auto"}, {"CIPOVAR_PARPORT_1", "@/parport0"}},
                 kReadTheSignature,
                 "LPT1 (0x378): @/parport0 neexistuje, pracuji se SIMULOVANYM programatorem"},
        TextCase{"simulated_faults",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_SIM", "chip=4051,mux=stuck,ready=never,weak=5,erase-tries=3"}},
                 kReadTheSignature,
                 "AT89C4051 (4096 bajtu); zavady: multiplexer stale na P1.3-P1.0, po zapisu "
                 "nikdy neni pripraven, bajt 5 nejde naprogramovat, vymaze se az na 3. pokus"},
        TextCase{"empty_socket",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_SIM", "chip=none"}},
                 kReadTheSignature,
                 "prazdna patice"},
        TextCase{"no_board",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_SIM", "board=absent"}},
                 kReadTheSignature,
                 "na portu neni programator"},
        TextCase{"unknown_choices",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_BOARD", "parallel"}, {"CIPOVAR_SIM", "fast"}},
                 kReadTheSignature,
                 "CIPOVAR_SIM: polozce 'fast' nerozumim a vynechavam ji"},
        TextCase{"trace_that_cannot_be_opened",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_TRACE", "@/missing/t.txt"}},
                 kReadTheSignature,
                 "CIPOVAR_TRACE: nemohu otevrit @/missing/t.txt (soubor nebo adresar neexistuje)"},
        TextCase{"chip_file_of_another_kind",
                 CIPOVAR_BINARY,
                 {},
                 kReadTheSignature,
                 "Programator neni dostupny (@/chip.sim neni soubor simulovaneho cipu)",
                 TextCase::Plain},
        TextCase{"chip_file_a_folder",
                 CIPOVAR_BINARY,
                 {},
                 kReadTheSignature,
                 "@/chip.sim neni obycejny soubor",
                 TextCase::Directory},
        TextCase{"chip_file_in_use",
                 CIPOVAR_BINARY,
                 {},
                 kReadTheSignature,
                 "Programator neni dostupny (soubor simulovaneho cipu @/chip.sim pouziva jiny "
                 "beh programu)",
                 TextCase::Locked},
        TextCase{"chip_file_that_cannot_be_written",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_SIM_CHIP", "@/missing/chip.sim"}},
                 kSetALockBit,
                 "Nemohu zapsat soubor simulovaneho cipu @/missing/chip.sim"},
        TextCase{"ppdev_without_the_device",
                 CIPOVAR_BINARY,
                 {{"CIPOVAR_BOARD", "ppdev"}, {"CIPOVAR_PARPORT_1", "@/parport0"}},
                 kReadTheSignature,
                 "@/parport0: otevreni selhalo, zarizeni neexistuje (soubor nebo adresar "
                 "neexistuje). Zavedte modul ppdev"},
        TextCase{
            "ppdev_on_a_plain_file",
            CIPOVAR_BINARY,
            {{"CIPOVAR_BOARD", "ppdev"}, {"CIPOVAR_PARPORT_1", "/dev/null"}},
            kReadTheSignature,
            "/dev/null: zabrani portu (PPCLAIM) selhalo, neni to paralelni port ovladace ppdev"},
        TextCase{"wave_without_its_trace",
                 CIPOVAR_WAVE_BINARY,
                 {},
                 {"@/t.txt", "@/t.vcd"},
                 "cipovar-wave: @/t.txt: soubor nebo adresar neexistuje"},
        TextCase{"windowed_without_a_terminal",
                 CIPOVAR_BINARY,
                 {},
                 {},
                 "cipovar: okenni program nelze spustit: standardni vstup i vystup musi byt "
                 "terminal"},
        TextCase{"cipmenu_without_a_terminal",
                 CIPMENU_BINARY,
                 {},
                 {},
                 "cipmenu: standardni vstup i vystup musi byt terminal"}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.name); });

} // namespace
