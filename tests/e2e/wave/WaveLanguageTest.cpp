// cipovar-wave in the user's language, run as a user runs it: a desktop that speaks English
// (LANG=en_US.UTF-8) gets English usage, lists and messages; LANGUAGE=cs beside it gives the
// Czech ones, exactly as they always were.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using test_support::Environment;
using test_support::TempDir;

// Compared whole, so every space and the final newline count. It also serves as the tail of the
// unknown option case, where it must follow the error line directly.
constexpr char kEnglishUsage[] =
    "Usage: cipovar-wave [--port LPT1|LPT2|LPT3] [--run N] <trace> <output.vcd>\n"
    "       cipovar-wave --list <trace>\n"
    "Turns a port trace of cipovar or cipmenu (CIPOVAR_TRACE=<trace>) into the\n"
    "programmer board's lines as a Value Change Dump for GTKWave or PulseView.\n"
    "  --port LPTn  the port to show, where the run drives more than one\n"
    "  --run N      the Nth program run in the trace (else the last)\n"
    "  --list       lists the runs in the trace: start time, accesses and length\n";

// Kept in plain ASCII without diacritics, like the other Czech texts expected here.
constexpr char kCzechUsage[] =
    "Pouziti: cipovar-wave [--port LPT1|LPT2|LPT3] [--run N] <zaznam> <vystup.vcd>\n"
    "         cipovar-wave --list <zaznam>\n"
    "Prevede zaznam portu z programu cipovar nebo cipmenu (CIPOVAR_TRACE=<zaznam>) na prubehy\n"
    "linek desky programatoru ve formatu Value Change Dump pro GTKWave nebo PulseView.\n"
    "  --port LPTn  port, jehoz pristupy se prevedou, kdyz jich beh ovlada vic\n"
    "  --run N      N-ty beh programu v zaznamu (jinak posledni)\n"
    "  --list       vypise behy v zaznamu s casem spusteni, poctem pristupu a delkou\n";

// Two runs: one of two accesses a millisecond apart under its marker, one of a single access.
constexpr char kTwoRuns[] = "# run 2027-01-02 21:00:00.000000 +0000 cipovar\n"
                            "100 w 378 00\n"
                            "1500 w 37A 17\n"
                            "# run 2027-01-02 21:05:00.250000 +0000 cipmenu\n"
                            "7 w 378 00\n";

// One command line with what it must give. There is a single exit code for both languages, since
// the language may change the words but not the result.
struct Run {
    std::vector<std::string> arguments;
    int exitCode;
    std::string english; // standard output, then standard error
    std::string czech;
};

// Googletest builds a new fixture for each case, so the directories are fresh per case but shared
// by its English and Czech runs.
class WaveLanguage : public testing::TestWithParam<Run> {
protected:
    // The desktop's English locale, and with czech LANGUAGE=cs beside it; nothing else of the
    // test's own environment decides.
    test_support::Finished Wave(bool czech) {
        // The empty entries matter as much as LANG: in the POSIX order LC_ALL and then LC_MESSAGES
        // come before LANG, so an inherited LC_ALL=C would hide en_US.UTF-8, and an inherited
        // LANGUAGE=cs would turn the English run Czech.
        Environment environment{{"LANG", "en_US.UTF-8"},
                                {"LC_ALL", std::nullopt},
                                {"LC_MESSAGES", std::nullopt},
                                {"LANGUAGE", std::nullopt}};
        // LANG stays English here, so only LANGUAGE can account for the Czech text.
        if (czech) {
            environment.Set("LANGUAGE", "cs");
        }
        // Written anew before each run, so the second one reads the same trace whatever the first
        // did. The absent.txt case relies on no file of that name being made.
        dir_.Write("t.txt", kTwoRuns);
        // The cases name t.txt without a directory, and the expected messages repeat that bare
        // name, so no temporary path has to be cut out of the output.
        return test_support::RunProgram(CIPOVAR_WAVE_BINARY, GetParam().arguments,
                                        scratch_.Path().string(), dir_.Path().string(),
                                        environment);
    }

    TempDir dir_;
    TempDir scratch_;
};

TEST_P(WaveLanguage, SpeaksEnglishUnlessLanguageSaysCzech) {
    const test_support::Finished english = Wave(false);
    EXPECT_EQ(english.exitCode, GetParam().exitCode);
    // The streams are joined so that one expected text serves both the usage or list and the error
    // messages. EXPECT rather than ASSERT lets the Czech run go ahead after an English mismatch.
    EXPECT_EQ(english.out + english.err, GetParam().english);
    const test_support::Finished czech = Wave(true);
    EXPECT_EQ(czech.exitCode, GetParam().exitCode);
    EXPECT_EQ(czech.out + czech.err, GetParam().czech);
}

INSTANTIATE_TEST_SUITE_P(
    UsageListAndMessages, WaveLanguage,
    testing::Values(
        Run{{"--help"}, 0, kEnglishUsage, kCzechUsage},
        Run{{"--list", "t.txt"},
            0,
            "The trace t.txt holds 2 runs.\n"
            "  1: 2027-01-02 21:00:00.000000 +0000 cipovar, from line 2, 2 accesses, 0.001 s\n"
            "  2: 2027-01-02 21:05:00.250000 +0000 cipmenu, from line 5, 1 access, 0.000 s\n",
            "Zaznam t.txt obsahuje 2 behy.\n"
            "  1: 2027-01-02 21:00:00.000000 +0000 cipovar, od radku 2, 2 pristupy, 0,001 s\n"
            "  2: 2027-01-02 21:05:00.250000 +0000 cipmenu, od radku 5, 1 pristup, 0,000 s\n"},
        Run{{"--colour", "t.txt", "t.vcd"},
            2,
            std::string("cipovar-wave: unknown option --colour\n") + kEnglishUsage,
            std::string("cipovar-wave: neznama volba --colour\n") + kCzechUsage},
        Run{{"--run", "3", "t.txt", "t.vcd"},
            1,
            "cipovar-wave: t.txt: there is no run 3 in the trace, it holds 2 runs (--list lists "
            "them)\n",
            "cipovar-wave: t.txt: beh 3 v zaznamu neni, zaznam obsahuje 2 behy (vypise je volba "
            "--list)\n"},
        Run{{"--port", "LPT2", "t.txt", "t.vcd"},
            1,
            "cipovar-wave: t.txt: the run has no access to LPT2 (0x278)\n",
            "cipovar-wave: t.txt: beh neobsahuje zadny pristup k LPT2 (0x278)\n"},
        Run{{"absent.txt", "t.vcd"},
            1,
            "cipovar-wave: absent.txt: no such file or directory\n",
            "cipovar-wave: absent.txt: soubor nebo adresar neexistuje\n"}));

} // namespace
