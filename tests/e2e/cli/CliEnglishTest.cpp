// cipovar's console start-up for a user whose desktop speaks English (LANG=en_US.UTF-8): the
// calibration, the banner, the usage text and the command-line errors in English, laid out in
// lines that fit 80 columns; and with LANGUAGE=cs beside the same LANG, exactly the Czech texts.
#include "support/CipovarTexts.h"
#include "support/LineWidths.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test_support::TempDir;

// Selects both the environment a run gets and the banner ending that AfterBanner looks for, so the
// same value must go to both calls for one run.
enum class Desktop {
    English,        // LANG=en_US.UTF-8, nothing else
    CzechOnEnglish, // the same with LANGUAGE=cs
};

// What one run left behind. out is the whole standard output, calibration and banner included;
// AfterBanner cuts it down where only the rest matters.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

constexpr unsigned kRunDeadlineSeconds = 60;

// The simulated chip is kept in dir, so two runs given the same dir work on the same chip file.
// The program also starts in dir, which lets the cases name their files without a path.
Outcome RunCipovar(const TempDir& dir, Desktop desktop, const std::vector<std::string>& arguments) {
    test_support::ProgramOptions options;
    options.directory = dir.Path().string();
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they get no value here; otherwise the
    // locale of whoever runs the tests could decide the language.
    options.environment = {
        {"CIPOVAR_BOARD", "sim"},      {"CIPOVAR_SIM_CHIP", dir.File("chip.sim")},
        {"CIPOVAR_SIM", std::nullopt}, {"CIPOVAR_TRACE", std::nullopt},
        {"LC_ALL", std::nullopt},      {"LC_MESSAGES", std::nullopt},
        {"LANG", "en_US.UTF-8"}};
    // LANGUAGE is set in both cases, so that one inherited from the tester's shell cannot turn the
    // English run into another language. The optional is spelled out because nullopt and a bare
    // "cs" have no common type for the conditional.
    options.environment.Set(
        "LANGUAGE", desktop == Desktop::English ? std::nullopt : std::optional<std::string>("cs"));
    options.alarmSeconds = kRunDeadlineSeconds;
    const test_support::Finished finished =
        test_support::RunProgram(CIPOVAR_BINARY, arguments, dir.Path().string(), options);
    // The order must follow the fields of Outcome: out and err have the same type, so swapping
    // them would still compile.
    return {finished.exitCode, finished.out, finished.err};
}

// A loaded machine may need the calibration's second run, which says so in lines of its own.
const std::string kEnglishCalibration = "Calibrating the timer (1)\nCalibration done (1)\n";
const std::string kEnglishTitle =
    "\n   Programmer for ATMEL AT89C2051 single-chip microcontrollers\u2584\n";
// Ends with its newline, so what AfterBanner returns starts at the beginning of the next line.
const std::string kEnglishBannerEnd = "free under the MIT licence\n";

// The question marks are escaped because two of them followed by a closing parenthesis form a
// trigraph, which some language modes replace with a bracket.
const std::string kEnglishUsage =
    "\n"
    "Usage: CIPOVAR [<file>] [options]\n"
    "\n"
    "<file> - the binary or HEX file to work with\n"
    "   (a HEX file must be in 8-bit Intel HEX format, with the extension .HEX)\n"
    "/LPT1 - use the programmer board on LPT1\n"
    "/LPT2 - use the programmer board on LPT2\n"
    "/LPT3 - use the programmer board on LPT3\n"
    "   (Q: Does anyone still own a Hercules card\?\?\?)\n"
    "/SAFE - safe step mode (no 12 V on the chip)\n"
    "/STEP - step mode at full voltage\n"
    "/LINE - line mode: program the chip from the console\n"
    "/NOASK - line mode: ask no questions\n"
    "/ERASE - line mode: erase the chip before programming\n"
    "/HELP, /? - this help\n"
    "/1KB, /2KB, /4KB, /8KB, /16KB - the size of the ATMEL flash chip to program\n"
    "/FAST - fast programming with the datasheet's timing\n"
    "/READ - line mode: read the chip into <file>\n"
    "/VERIFY - line mode: verify the chip against the file\n"
    "/BLANK - line mode: blank check only\n"
    "/ERASEONLY - line mode: erase the chip only\n"
    "/SIGNATURE - line mode: read the chip's signature\n"
    "/LOCK1 - line mode: set lock bit 1 (no further programming)\n"
    "/LOCK2 - line mode: set lock bit 2 (no reading back)\n"
    "   (Exit code: 0 success, 1 chip differs, 255 error)\n"
    "\n";

// The output after the banner, in the language the run speaks.
std::string AfterBanner(const std::string& out, Desktop desktop) {
    const std::string& end =
        desktop == Desktop::English ? kEnglishBannerEnd : test_support::kBannerEnd;
    const std::size_t at = out.find(end);
    // Without this check a missing banner would go unnoticed: npos plus the 27 bytes of the
    // English ending wraps round to 26, and substr would cut there. The prefix makes the
    // comparison fail and shows the whole output.
    return at == std::string::npos ? "(no banner) " + out : out.substr(at + end.size());
}

TEST(EnglishStart, CalibratesAndShowsTheBannerWithItsShadowUnderTheTitle) {
    TempDir dir;
    const Outcome run = RunCipovar(dir, Desktop::English, {"/HELP"});
    EXPECT_EQ(run.exitCode, 0);
    // rfind with position 0 can match only at the very start, so this is a prefix test; more
    // calibration lines may follow.
    EXPECT_EQ(run.out.rfind(kEnglishCalibration, 0), 0u) << run.out;
    const std::size_t title = run.out.find(kEnglishTitle);
    // Ends the test here, since the position is used in the sums below and npos would make them
    // meaningless.
    ASSERT_NE(title, std::string::npos) << run.out;
    EXPECT_LT(run.out.find("Calibration done"), title) << run.out;
    // The shadow starts one column to the right of the title and is as long.
    std::string shadow = "    ";
    // Subtracts the 8 bytes that are not title text: two newlines, three spaces and the block,
    // which takes three bytes in UTF-8. The title has 67 bytes, so 59 blocks are added; the text
    // is ASCII, so bytes equal columns.
    for (std::size_t i = 0; i < kEnglishTitle.size() - std::string("\n   \u2584\n").size(); ++i) {
        shadow += "\u2580";
    }
    // Requiring this exact position proves that the shadow line follows the title line with
    // nothing between them.
    EXPECT_EQ(run.out.find(shadow + "\n     The cipovar project for Linux, " + kEnglishBannerEnd),
              title + kEnglishTitle.size())
        << run.out;
    // Comparing with an empty list makes a failure print the lines that are too wide.
    EXPECT_EQ(test_support::LinesWiderThan(run.out, 80), std::vector<std::string>{});
}

// One command line with its expected result in both languages; the exit code is shared because it
// must not depend on the language.
struct StartCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string english; // standard output after the banner
    std::string czech;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StartCase.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class StartTexts : public testing::TestWithParam<StartCase> {};

TEST_P(StartTexts, AreEnglishOnAnEnglishDesktopAndCzechWithLanguageCs) {
    const StartCase& c = GetParam();
    TempDir dir;
    // A correct record without an end record: 01 + 42 + BD is 100 hex, whose low byte is zero as
    // the checksum requires.
    dir.Write("NOEND.HEX", ":0100000042BD\r\n");
    // Here the sum is 101 hex, so the checksum is wrong, while the end record is present and
    // cannot be the cause of the error.
    dir.Write("BAD.HEX", ":0100000042BE\r\n:00000001FF\r\n");
    const Outcome english = RunCipovar(dir, Desktop::English, c.arguments);
    EXPECT_EQ(english.exitCode, c.exitCode);
    EXPECT_EQ(AfterBanner(english.out, Desktop::English), c.english);
    EXPECT_EQ(test_support::LinesWiderThan(english.out, 80), std::vector<std::string>{});

    const Outcome czech = RunCipovar(dir, Desktop::CzechOnEnglish, c.arguments);
    EXPECT_EQ(czech.exitCode, c.exitCode);
    EXPECT_EQ(czech.out.rfind("Kalibruji casovac (1)\nKonec kalibrace (1)\n", 0), 0u) << czech.out;
    EXPECT_NE(
        czech.out.find("\n   Programator jednocipovych mikropocitacu ATMEL AT89C2051\u2584\n"),
        std::string::npos)
        << czech.out;
    EXPECT_EQ(AfterBanner(czech.out, Desktop::CzechOnEnglish), c.czech);
}

// Argument positions count from 1, so /X after /LINE is argument 2. A bad file gives 255 with
// /LINE but 0 without it, and the last two cases end without the usage text.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, StartTexts,
    testing::Values(
        StartCase{"help", {"/HELP"}, 0, kEnglishUsage, test_support::kUsage},
        StartCase{"unknown_option_in_the_line_mode",
                  {"/LINE", "/X"},
                  255,
                  "\nError in argument 2: /X\n"
                  "Unknown option, or a file that does not exist or cannot be read.\n" +
                      kEnglishUsage,
                  "\nChyba v zadani 2. parametru: /X\n"
                  "Neznamy parametr nebo neexistujici ci nedostupny soubor.\n" +
                      test_support::kUsage},
        StartCase{"hex_file_without_its_end",
                  {"/line", "NOEND.HEX"},
                  255,
                  "\nError in file NOEND.HEX.\n"
                  "The file has no end-of-file record. It is probably damaged!\n" +
                      kEnglishUsage,
                  "\nChyba v souboru NOEND.HEX.\n"
                  "Soubor neobsahuje znacku konce dat. Pravdepodobne je poskozen!\n" +
                      test_support::kUsage},
        StartCase{"hex_file_with_a_bad_checksum",
                  {"BAD.HEX"},
                  0,
                  "\nError in file BAD.HEX.\nThe file holds bad data (wrong checksum)!\n" +
                      kEnglishUsage,
                  "\nChyba v souboru BAD.HEX.\n"
                  "Soubor obsahuje chybna data (spatny kontrolni soucet)!\n" +
                      test_support::kUsage},
        StartCase{"clashing_operations",
                  {"/LINE", "/BLANK", "/SIGNATURE"},
                  255,
                  "\nError: options /BLANK and /SIGNATURE cannot be used together.\n",
                  "\nChyba v zadani: parametry /BLANK a /SIGNATURE nelze pouzit spolecne.\n"},
        StartCase{"operation_without_the_line_mode",
                  {"/READ", "x.bin"},
                  255,
                  "\nError: option /READ belongs to the line mode (/LINE) only.\n",
                  "\nChyba v zadani: parametr /READ patri jen do radkoveho rezimu (/LINE).\n"}),
    [](const testing::TestParamInfo<StartCase>& param) { return std::string(param.param.name); });

} // namespace
