// Runs the cipovar binary with a command line and checks what it writes and its exit code.
#include "data/TempDir.h"
#include "support/CipovarTexts.h"
#include "support/ExecProgram.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using cipovar_texts::kUsage;
using testing_files::ReadAll;
using testing_files::TempDir;

struct RunResult {
    int exitCode = -1;
    std::string out; // standard output after the banner
    std::string err;
};

// Runs the program in dir with the simulated board and the chip kept in dir.
RunResult RunCipovar(const TempDir& dir, const std::vector<std::string>& arguments) {
    const std::string outFile = dir.File("stdout.txt");
    const std::string errFile = dir.File("stderr.txt");
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(dir.Path().c_str()) != 0) {
            _exit(127);
        }
        setenv("CIPOVAR_BOARD", "sim", 1);
        setenv("CIPOVAR_SIM_CHIP", dir.File("chip.sim").c_str(), 1);
        unsetenv("CIPOVAR_SIM");
        unsetenv("CIPOVAR_TRACE");
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        test_process::ExecProgram(CIPOVAR_BINARY, arguments);
    }
    int status = 0;
    waitpid(child, &status, 0);
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string out = ReadAll(outFile);
    // The timer is calibrated before anything else, also when only the usage text follows.
    EXPECT_EQ(out.rfind("Kalibruji casovac (1)\nKonec kalibrace (1)\n", 0), 0u) << out;
    EXPECT_LT(out.find("Konec kalibrace"), out.find("Programator jednocipovych")) << out;
    EXPECT_NE(out.find(cipovar_texts::kBannerEnd), std::string::npos) << out;
    EXPECT_NE(out.find("\n   Programator jednocipovych mikropocitacu ATMEL AT89C2051\u2584\n"),
              std::string::npos);
    result.out = cipovar_texts::AfterBanner(out);
    result.err = ReadAll(errFile);
    return result;
}

struct CliCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public testing::TestWithParam<CliCase> {};

TEST_P(CommandLine, WritesTheTextAndEndsWithZero) {
    TempDir dir;
    dir.Write("BAD.HEX", ":0100000042BE\r\n:00000001FF\r\n");
    dir.Write("NOEND.HEX", ":0100000042BD\r\n");
    const RunResult run = RunCipovar(dir, GetParam().arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, GetParam().out);
}

const std::string kBadX = "\nChyba v zadani 1. parametru: /X\n"
                          "Neznamy parametr nebo neexistujici ci nedostupny soubor.\n";

INSTANTIATE_TEST_SUITE_P(
    Usage, CommandLine,
    testing::Values(CliCase{"question", {"/?"}, kUsage}, CliCase{"dash_h", {"-h"}, kUsage},
                    CliCase{"double_dash_help", {"--help"}, kUsage},
                    CliCase{"line_alone", {"/LINE"}, kUsage},
                    CliCase{"unknown_option", {"/X"}, kBadX + kUsage},
                    CliCase{"bad_checksum",
                            {"BAD.HEX"},
                            "\nChyba v souboru BAD.HEX.\n"
                            "Soubor obsahuje chybna data (spatny kontrolni soucet)!\n" +
                                kUsage},
                    CliCase{"missing_end_record",
                            {"/line", "NOEND.HEX"},
                            "\nChyba v souboru NOEND.HEX.\n"
                            "Soubor neobsahuje znacku konce dat. Pravdepodobne je poskozen!\n" +
                                kUsage}),
    [](const testing::TestParamInfo<CliCase>& param) { return std::string(param.param.name); });

// The example is loaded and programmed; a second run finds exactly its bytes already in the
// chip, which shows that the file's bytes, and only they, were loaded.
class LoadedFile : public testing::TestWithParam<const char*> {};

TEST_P(LoadedFile, IsProgrammedIntoTheSimulatedChip) {
    TempDir dir;
    const std::string file = std::string(CIPOVAR_EXAMPLES_DIR) + "/" + GetParam();
    // A 1 KB chip keeps the real-time runs short; the example fits it many times over.
    const RunResult first = RunCipovar(dir, {"/line", "/noask", "/1kb", file});
    EXPECT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.err.find("SIMULATED board"), std::string::npos) << "the board must be named";
    EXPECT_NE(first.out.find("Programovani probehlo uspesne.\n"), std::string::npos) << first.out;
    const RunResult second = RunCipovar(dir, {"/LINE", "/NOASK", "/1KB", file});
    EXPECT_EQ(second.exitCode, 255);
    EXPECT_NE(second.out.find("Procesor neni vymazan (16 chyb)"), std::string::npos) << second.out;
}

INSTANTIATE_TEST_SUITE_P(Example, LoadedFile, testing::Values("blink.hex", "blink.bin"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param).substr(6);
                         });

TEST(Windowed, WithoutATerminalTheProgramSaysWhatIsMissing) {
    TempDir dir;
    const RunResult run = RunCipovar(dir, {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("the windowed program cannot start: standard input and output must be "
                           "a terminal"),
              std::string::npos)
        << run.err;
}

} // namespace
