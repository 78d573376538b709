// Runs the cipovar binary with a command line and checks what it writes and its exit code.
#include "data/HexRecord.h"
#include "support/CipovarTexts.h"
#include "support/FileKinds.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using test_support::kUsage;
using test_support::ReadAll;
using test_support::TempDir;

struct RunResult {
    int exitCode = -1;
    std::string out; // standard output after the banner
    std::string err;
};

// A run that takes longer has hung: it is ended by SIGALRM (exit code -1).
constexpr unsigned kRunDeadlineSeconds = 60;

// Runs the program in dir with the simulated board and the chip kept in dir.
RunResult RunCipovar(const TempDir& dir, const std::vector<std::string>& arguments) {
    test_support::ProgramOptions options;
    options.directory = dir.Path().string();
    options.environment = {{"CIPOVAR_BOARD", "sim"},
                           {"CIPOVAR_SIM_CHIP", dir.File("chip.sim")},
                           {"CIPOVAR_SIM", std::nullopt},
                           {"CIPOVAR_TRACE", std::nullopt}};
    options.alarmSeconds = kRunDeadlineSeconds;
    const test_support::Finished finished =
        test_support::RunProgram(CIPOVAR_BINARY, arguments, dir.Path().string(), options);
    RunResult result;
    result.exitCode = finished.exitCode;
    const std::string& out = finished.out;
    // The timer is calibrated before anything else, also when only the usage text follows.
    EXPECT_EQ(out.rfind("Kalibruji casovac (1)\nKonec kalibrace (1)\n", 0), 0u) << out;
    EXPECT_LT(out.find("Konec kalibrace"), out.find("Programator jednocipovych")) << out;
    EXPECT_NE(out.find(test_support::kBannerEnd), std::string::npos) << out;
    EXPECT_NE(out.find("\n   Programator jednocipovych mikropocitacu ATMEL AT89C2051\u2584\n"),
              std::string::npos);
    result.out = test_support::AfterBanner(out);
    result.err = finished.err;
    return result;
}

struct CliCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
    int exitCode = 0; // 255 where "/LINE" was given and an error came before the usage text
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class CommandLine : public testing::TestWithParam<CliCase> {};

TEST_P(CommandLine, WritesTheTextAndItsExitCode) {
    TempDir dir;
    dir.Write("BAD.HEX", ":0100000042BE\r\n:00000001FF\r\n");
    dir.Write("NOEND.HEX", ":0100000042BD\r\n");
    const RunResult run = RunCipovar(dir, GetParam().arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_EQ(run.out, GetParam().out);
}

const std::string kBadX = "\nChyba v zadani 1. parametru: /X\n"
                          "Neznamy parametr nebo neexistujici ci nedostupny soubor.\n";

INSTANTIATE_TEST_SUITE_P(
    Usage, CommandLine,
    testing::Values(CliCase{"question", {"/?"}, kUsage}, CliCase{"dash_h", {"-h"}, kUsage},
                    CliCase{"double_dash_help", {"--help"}, kUsage},
                    CliCase{"line_alone", {"/LINE"}, kUsage, 255},
                    CliCase{"line_help", {"/LINE", "/HELP"}, kUsage},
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
                                kUsage,
                            255}),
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
    EXPECT_NE(first.err.find("SIMULOVANYM programatorem"), std::string::npos)
        << "the board must be named";
    EXPECT_NE(first.out.find("Programovani probehlo uspesne.\n"), std::string::npos) << first.out;
    const RunResult second = RunCipovar(dir, {"/LINE", "/NOASK", "/1KB", file});
    EXPECT_EQ(second.exitCode, 255);
    EXPECT_NE(second.out.find("Procesor neni vymazan (16 chyb)"), std::string::npos) << second.out;
}

INSTANTIATE_TEST_SUITE_P(Example, LoadedFile, testing::Values("blink.hex", "blink.bin"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param).substr(6);
                         });

// Standard error without the lines every run may write (the board in use, the windowed program
// that cannot start without a terminal): what is left are the notes on what a load left out.
std::vector<std::string> LoadNotes(const std::string& err) {
    std::vector<std::string> notes;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("pracuji se SIMULOVANYM programatorem") == std::string::npos &&
            line.find("okenni program nelze spustit") == std::string::npos) {
            notes.push_back(line);
        }
    }
    return notes;
}

struct NoteCase {
    const char* name;
    std::vector<std::string> arguments;
    int exitCode;
    std::string out;                // standard output after the banner, as it has always been
    std::vector<std::string> notes; // what standard error says was left out
};

void PrintTo(const NoteCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadNote : public testing::TestWithParam<NoteCase> {};

TEST_P(LoadNote, IsWrittenToStandardErrorExactlyWhereSomethingWasLeftOut) {
    using test_support::Record;
    TempDir dir;
    std::string pattern(16384, '\0');
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        pattern[i] = static_cast<char>(i * 7 + 1);
    }
    dir.Write("BIG.BIN", pattern);
    dir.Write("TWO.BIN", pattern.substr(0, 2048));
    dir.Write("EMPTY.BIN", "");
    const std::string end = ":00000001FF\r\n";
    const std::string first = Record(0, 0, {1, 2, 3}) + "\r\n";
    dir.Write("TOP.HEX", first + Record(0x3FF8, 0, std::vector<unsigned>(16, 0x42)) + "\r\n" + end);
    dir.Write("HIGH.HEX", first + Record(0x800, 0, std::vector<unsigned>(16, 0x42)) + "\r\n" + end);
    dir.Write("R123.HEX", Record(0, 0, std::vector<unsigned>(123, 0x11)) + "\r\n" +
                              Record(123, 0, std::vector<unsigned>(123, 0x22)) + "\r\n" + end);
    dir.Write("R255.HEX", Record(0x100, 0, std::vector<unsigned>(255, 0x33)) + "\r\n" + end);
    dir.Write("LONG.HEX", first + first + ":" + std::string(599, '0') + "\r\n" + end);
    dir.Write("BAD.HEX", first + ":0100000042BE\r\n" + end);
    const RunResult run = RunCipovar(dir, GetParam().arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(LoadNotes(run.err), GetParam().notes) << run.err;
}

const std::string kBadData = "Soubor obsahuje chybna data (spatny kontrolni soucet)!\n";
// The windowed program needs a terminal, which the test does not give: after the console
// start-up it says so and ends with 1, having written nothing more to standard output.
constexpr int kWindowed = 1;
const std::string kCutToTwoKilobytes =
    "BIG.BIN: soubor ma 16384 bajtu, nacteno jen prvnich 2048 (velikost cipu 2 KB); "
    "volbu /16KB zadejte pred jmenem souboru.";
const std::string kTwoKilobytesOverOne = "Data nad adresou 03FF (az do 07FF) se pri velikosti cipu "
                                         "1 KB neprogramuji ani neukladaji; pro vsechna data "
                                         "zadejte /2KB.";
const std::string kProgrammed = "\nZapnete programator a stisknete libovolnou klavesu...\n"
                                "Ted vlozte procesor a opet stisknete libovolnou klavesu...\n"
                                "Provadim kontrolu vymazani...\n"
                                "\nProvadim zapis...\n"
                                "Dokonceno...     \n"
                                "Provadim kontrolu naprogramovani...\n"
                                "Programovani probehlo uspesne.\n"
                                "Vyjmete procesor z programatoru a stisknete libovolnou klavesu. "
                                "Koncim...\n";

INSTANTIATE_TEST_SUITE_P(
    CutOrRefused, LoadNote,
    testing::Values(
        NoteCase{"file_before_the_size_option",
                 {"BIG.BIN", "/16KB"},
                 kWindowed,
                 "",
                 {kCutToTwoKilobytes}},
        NoteCase{"file_after_the_size_option", {"/16KB", "BIG.BIN"}, kWindowed, "", {}},
        NoteCase{"file_exactly_the_chip_size", {"TWO.BIN"}, kWindowed, "", {}},
        NoteCase{"empty_file", {"EMPTY.BIN"}, kWindowed, "", {}},
        NoteCase{"empty_file_in_line_mode", {"/LINE", "EMPTY.BIN"}, 255, kUsage, {}},
        NoteCase{"smaller_size_after_a_load",
                 {"TWO.BIN", "/1KB"},
                 kWindowed,
                 "",
                 {kTwoKilobytesOverOne}},
        NoteCase{"size_put_back_before_the_end", {"TWO.BIN", "/1KB", "/2KB"}, kWindowed, "", {}},
        NoteCase{"cut_and_then_smaller",
                 {"BIG.BIN", "/1KB"},
                 kWindowed,
                 "",
                 {kCutToTwoKilobytes, kTwoKilobytesOverOne}},
        NoteCase{"line_mode_programs_the_smaller_chip",
                 {"/LINE", "/NOASK", "TWO.BIN", "/1KB"},
                 0,
                 kProgrammed,
                 {kTwoKilobytesOverOne}},
        NoteCase{"line_mode_cuts_the_file_to_the_chip",
                 {"/LINE", "/NOASK", "/1KB", "TWO.BIN"},
                 0,
                 kProgrammed,
                 {"TWO.BIN: soubor ma 2048 bajtu, nacteno jen prvnich 1024 (velikost cipu 1 KB); "
                  "volbu /2KB zadejte pred jmenem souboru."}},
        NoteCase{"hex_record_beyond_16_kilobytes",
                 {"TOP.HEX"},
                 0,
                 "\nChyba v souboru TOP.HEX.\n" + kBadData + kUsage,
                 {"TOP.HEX, radek 2 (adresa 3FF8): data zaznamu lezi za 16 KB, ktere programator "
                  "pojme."}},
        NoteCase{"hex_bad_checksum_names_its_line",
                 {"BAD.HEX"},
                 0,
                 "\nChyba v souboru BAD.HEX.\n" + kBadData + kUsage,
                 {"BAD.HEX, radek 2: spatny kontrolni soucet."}},
        NoteCase{"hex_line_of_600_characters",
                 {"LONG.HEX"},
                 0,
                 "\nChyba v souboru LONG.HEX.\n" + kBadData + kUsage,
                 {"LONG.HEX, radek 3 je delsi nez 521 znaku, nejdelsi platny zaznam (255 bajtu "
                  "dat)."}},
        NoteCase{"hex_records_of_123_bytes", {"R123.HEX"}, kWindowed, "", {}},
        NoteCase{"hex_records_of_255_bytes", {"R255.HEX"}, kWindowed, "", {}},
        NoteCase{"hex_data_above_the_chip",
                 {"HIGH.HEX"},
                 kWindowed,
                 "",
                 {"Data nad adresou 07FF (az do 080F) se pri velikosti cipu 2 KB neprogramuji ani "
                  "neukladaji; pro vsechna data zadejte /4KB."}},
        NoteCase{"hex_data_within_a_larger_chip", {"/4KB", "HIGH.HEX"}, kWindowed, "", {}}),
    [](const testing::TestParamInfo<NoteCase>& param) { return std::string(param.param.name); });

// Named on the command line, a FIFO, a device, a socket or a directory is never opened: the
// program says the file cannot be opened and shows the usage, as for a missing file, and
// standard error says what the name is. Wherever "/LINE" stands, the run then ends with 255.
TEST(FileKinds, NoRegularFileIsRefusedWithTheUsageAndFailsTheLineMode) {
    for (const char* suffix : {".hex", ".bin"}) {
        TempDir dir;
        for (const test_support::FileKind& kind : test_support::SpecialFiles(dir.Path(), suffix)) {
            SCOPED_TRACE(kind.path);
            const auto refused = [&](std::size_t position) {
                return "\nChyba v zadani " + std::to_string(position) +
                       ". parametru: " + kind.path +
                       "\nNeznamy parametr nebo neexistujici ci nedostupny soubor.\n" + kUsage;
            };
            struct Arrangement {
                std::vector<std::string> arguments;
                std::size_t position;
                int exitCode;
            };
            for (const Arrangement& a :
                 {Arrangement{{"/LINE", "/NOASK", kind.path}, 3, 255},
                  Arrangement{{kind.path, "/line"}, 1, 255}, Arrangement{{kind.path}, 1, 0}}) {
                const RunResult run = RunCipovar(dir, a.arguments);
                EXPECT_EQ(run.exitCode, a.exitCode);
                EXPECT_EQ(run.out, refused(a.position));
                EXPECT_NE(
                    run.err.find(kind.path + (kind.kind == "directory" ? " je adresar, ne soubor."
                                                                       : " neni obycejny soubor")),
                    std::string::npos)
                    << run.err;
            }
        }
    }
}

TEST(Windowed, WithoutATerminalTheProgramSaysWhatIsMissing) {
    TempDir dir;
    const RunResult run = RunCipovar(dir, {});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("okenni program nelze spustit: standardni vstup i vystup musi byt "
                           "terminal"),
              std::string::npos)
        << run.err;
}

} // namespace
