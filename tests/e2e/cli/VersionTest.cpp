// Each program answers --version and -V with one line and exit code 0, before it looks at a
// terminal or a port; cipmenu answers --help and -h with its Czech usage instead of taking the
// option for the name of the file to burn.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using test_support::TempDir;

struct Program {
    const char* binary;
    const char* name;
};

const Program kPrograms[] = {
    {CIPOVAR_BINARY, "cipovar"},
    {CIPMENU_BINARY, "cipmenu"},
    {CIPOVAR_WAVE_BINARY, "cipovar-wave"},
};

TEST(Version, EveryProgramNamesItsVersionAndLicenceOnOneLine) {
    TempDir dir;
    for (const Program& program : kPrograms) {
        for (const char* option : {"--version", "-V"}) {
            SCOPED_TRACE(std::string(program.name) + " " + option);
            // A board that is not there and a file argument change nothing: nothing else runs.
            const test_support::Finished run = test_support::RunProgram(
                program.binary, {"examples.bin", option}, dir.Path().string(), dir.Path().string(),
                {{"CIPOVAR_BOARD", "ppdev"}});
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.out,
                      std::string(program.name) + " " CIPOVAR_PROJECT_VERSION ", licence MIT\n");
            EXPECT_EQ(run.err, "");
        }
    }
}

TEST(Version, CipmenuHelpIsItsCzechUsage) {
    TempDir dir;
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const test_support::Finished run =
            test_support::RunProgram(CIPMENU_BINARY, {option}, dir.Path().string());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, "Pouziti: cipmenu [<soubor>]\n"
                           "<soubor> - binarni soubor 2 KB, ktery polozka 1 zapise do procesoru\n"
                           "   (bez nej se jmeno zada polozkou 2)\n"
                           "--help, -h - tato napoveda\n"
                           "--version, -V - verze programu\n");
        EXPECT_EQ(run.err, "") << "no terminal is asked for";
    }
}

} // namespace
