// cipovar /LINE for a user whose desktop speaks English (LANG=en_US.UTF-8) on the simulated
// board: the prompts, the progress and the results in English, in lines that fit 80 columns and
// with the same numbers in the same order as the Czech, so that a script reads either the same
// way; with LANGUAGE=cs beside the same LANG, exactly the Czech texts.
#include "LineBench.h"
#include "support/LineWidths.h"

#include <cctype>
#include <filesystem>
#include <optional>

namespace {

using namespace line_bench;

constexpr std::size_t kChip = 1024;
const std::string kEnglishBannerEnd = "free under the MIT licence\n";

const std::string kEnglishSwitchOn = "\nSwitch the programmer on and press any key...";
const std::string kEnglishInsert = "\nNow insert the chip and press any key again...";
const std::string kEnglishBlankCheck = "\nBlank check...\n";
const std::string kEnglishErase = "\nErasing the chip...\n";
const std::string kEnglishWrite = "\nWriting...\n";
const std::string kEnglishWritten = "Done...     \n";
const std::string kEnglishVerify = "Verifying...\n";
const std::string kEnglishClosing =
    "Remove the chip from the programmer and press any key. Exiting...\n";

enum class Desktop { English, CzechOnEnglish };

struct LineCase {
    const char* name;
    std::vector<std::string> options; // after /LINE /NOASK /1KB, before the file
    Bytes chip;                       // what the chip holds before the run
    // The file programmed or compared with, if any: these bytes, or the example HEX file.
    std::optional<Bytes> file;
    int exitCode;
    // The output between the two prompts and the closing line; "@" stands for the file's path.
    std::string english;
    std::string czech;
    bool exampleHexFile = false;
};

std::string WithFile(std::string text, const std::string& file) {
    if (const std::size_t at = text.find('@'); at != std::string::npos) {
        text.replace(at, 1, file);
    }
    return text;
}

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// The numbers of a text in their order: decimal counts, and the hexadecimal and binary values
// the line mode writes with their "h" and "b".
std::vector<std::string> Numbers(const std::string& text) {
    std::vector<std::string> numbers;
    std::string token;
    const auto take = [&] {
        const bool decimal = !token.empty() && std::all_of(token.begin(), token.end(), ::isdigit);
        const bool marked =
            token.size() > 1 && (token.back() == 'h' || token.back() == 'b') &&
            std::all_of(token.begin(), token.end() - 1, [](char c) {
                return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
            });
        if (decimal || marked) {
            numbers.push_back(token);
        }
        token.clear();
    };
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            token += c;
        } else {
            take();
        }
    }
    take();
    return numbers;
}

Bytes WithZeros(std::initializer_list<std::size_t> addresses) {
    Bytes bytes(kChip, 0xFF);
    for (const std::size_t address : addresses) {
        bytes[address] = 0x00;
    }
    return bytes;
}

class EnglishLineMode : public testing::TestWithParam<LineCase> {};

TEST_P(EnglishLineMode, SpeaksTheDesktopsLanguageWithTheSameNumbers) {
    const LineCase& c = GetParam();
    Bench bench("chip=1051");
    std::vector<std::string> arguments = {"/LINE", "/NOASK", "/1KB"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    std::string file;
    if (c.exampleHexFile) {
        file = CIPOVAR_EXAMPLES_DIR "/blink.hex";
        arguments.push_back(file);
    } else if (c.file) {
        // Named as a user in its folder names it, so the lines are as long as a user's.
        bench.WriteFile("prog.bin", *c.file);
        file = "prog.bin";
        arguments.push_back(file);
    }
    bench.SetEnv("LC_ALL", std::nullopt);
    bench.SetEnv("LC_MESSAGES", std::nullopt);
    bench.SetEnv("LANG", "en_US.UTF-8");
    std::string between[2];
    for (const Desktop desktop : {Desktop::English, Desktop::CzechOnEnglish}) {
        const bool english = desktop == Desktop::English;
        SCOPED_TRACE(english ? "English" : "LANGUAGE=cs");
        bench.PutChip(c.chip);
        std::filesystem::remove(bench.Trace()); // each run traces from its start
        // The last value given counts.
        bench.SetEnv("LANGUAGE", english ? std::nullopt : std::optional<std::string>("cs"));
        // The bench takes the Czech banner off the output itself.
        const RunResult run = bench.Wait(bench.Start(arguments), !english);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        const std::size_t banner = english ? run.out.find(kEnglishBannerEnd) : 0;
        ASSERT_NE(banner, std::string::npos) << run.out;
        const std::string out =
            english ? run.out.substr(banner + kEnglishBannerEnd.size()) : run.out;
        const std::string& switchOn = english ? kEnglishSwitchOn : kSwitchOn;
        const std::string& insert = english ? kEnglishInsert : kInsert;
        const std::string& closing = english ? kEnglishClosing : kClosing;
        EXPECT_EQ(out, switchOn + insert + WithFile(english ? c.english : c.czech, file) + closing);
        if (english) {
            EXPECT_EQ(test_support::LinesWiderThan(out, 80), std::vector<std::string>{});
        }
        between[english ? 0 : 1] = out;
        if (c.exampleHexFile) {
            const std::string bin = ReadAll(CIPOVAR_EXAMPLES_DIR "/blink.bin");
            EXPECT_EQ(bench.Chip(), Padded(Bytes(bin.begin(), bin.end()), kChip));
        }
        bench.ExpectCleanTrace();
    }
    EXPECT_EQ(Numbers(between[0]), Numbers(between[1]));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, EnglishLineMode,
    testing::Values(
        LineCase{"programs_the_example_hex_file",
                 {},
                 Bytes(kChip, 0xFF),
                 std::nullopt,
                 0,
                 kEnglishBlankCheck + kEnglishWrite + kEnglishWritten + kEnglishVerify +
                     "Programming succeeded.\n",
                 kBlankCheck + kWrite + kWritten + kVerify + kSuccess,
                 true},
        // One count, one form in Czech, as scripts have always read it; English says "error".
        LineCase{"refuses_a_chip_with_one_byte_of_data",
                 {},
                 WithZeros({10}),
                 Image(kChip, 7),
                 255,
                 kEnglishBlankCheck + "Chip not blank (1 error). Nothing is programmed!\a\n",
                 kBlankCheck + "Procesor neni vymazan (1 chyb). Programovani se neprovede!\a\n"},
        // The Czech keeps its two lines; the English is one line of its own.
        LineCase{"fails_the_verify_of_safe_stepping",
                 {"/SAFE", "/ERASE"},
                 Bytes(kChip, 0xFF),
                 WithZeros({0, 100, 200, 300, 400, 500, 600}),
                 255,
                 kEnglishErase + kEnglishBlankCheck + kEnglishWrite + kEnglishWritten +
                     kEnglishVerify +
                     "   Programming failed (7 errors). Erase the chip and program it again.\a\n",
                 kErase + kBlankCheck + kWrite + kWritten + kVerify +
                     "   Programovani bylo neuspesne (7 chyb). Vymazte procesor a naprogramujte\n"
                     "ho znovu.\a\n"},
        LineCase{"lists_the_bytes_a_verify_found",
                 {"/VERIFY"},
                 WithZeros({0x0A, 0x3FF}),
                 WithZeros({}),
                 1,
                 "\nVerifying the chip against the file...\n"
                 "The chip differs from the file @ (2 bytes differ).\a\n"
                 "   Address 000Ah: chip 00h, file FFh\n"
                 "   Address 03FFh: chip 00h, file FFh\n",
                 "\nProvadim kontrolu shodnosti obsahu...\n"
                 "Obsah procesoru se neshoduje se souborem @ (2 rozdilne bajty).\a\n"
                 "   Adresa 000Ah: procesor 00h, soubor FFh\n"
                 "   Adresa 03FFh: procesor 00h, soubor FFh\n"},
        LineCase{"reads_the_signature",
                 {"/SIGNATURE"},
                 Bytes(kChip, 0xFF),
                 std::nullopt,
                 0,
                 "\nReading the signature...\nThe chip's signature is 1E11h\n"
                 "(00011110 00010001b).\nChip AT89C1051, 1 KB.\n",
                 "\nProvadim cteni signatury...\nSignatura cipu je 1E11h\n"
                 "(00011110 00010001b).\nProcesor AT89C1051, 1 KB.\n"}),
    [](const testing::TestParamInfo<LineCase>& param) { return std::string(param.param.name); });

} // namespace
