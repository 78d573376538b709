// The line mode's operations of their own (/READ, /VERIFY, /BLANK, /ERASEONLY, /SIGNATURE,
// /LOCK1, /LOCK2) on the real binary and the simulated board: for each operation and each state
// of the chip in the socket, what the run prints, its exit code and what the chip holds after;
// every run's trace replayed clean. Then the combinations that make no sense.
#include "LineBench.h"
#include "support/PollUntil.h"
#include "support/RunProgram.h"
#include "support/TestName.h"

#include <chrono>
#include <filesystem>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using namespace line_bench;

// A 1 KB chip keeps the real-time runs short.
constexpr std::size_t kChip = 1024;

// The state of the chip before a run.
enum class Before { Blank, Example, Other, Locked, Absent };

const char* Name(Before state) {
    switch (state) {
    case Before::Blank:
        return "blank";
    case Before::Example:
        return "example";
    case Before::Other:
        return "other image";
    case Before::Locked:
        return "example, locked";
    case Before::Absent:
        return "no chip";
    }
    return "";
}

Bytes Example() {
    const std::string bin = ReadAll(CIPOVAR_EXAMPLES_DIR "/blink.bin");
    return Padded(Bytes(bin.begin(), bin.end()), kChip);
}

Bytes Other() {
    return Image(kChip, 21);
}

Bytes Flash(Before state) {
    switch (state) {
    case Before::Example:
    case Before::Locked:
        return Example();
    case Before::Other:
        return Other();
    case Before::Blank:
    case Before::Absent:
        break;
    }
    return Bytes(kChip, 0xFF);
}

// The verify's report of a chip that differs from the file.
std::string Differences(const Bytes& chip, const Bytes& file, const std::string& name) {
    std::string listed;
    int count = 0;
    char line[64];
    for (std::size_t i = 0; i < chip.size(); ++i) {
        if (chip[i] != file[i] && ++count <= 8) {
            std::snprintf(line, sizeof line, "   Adresa %04zXh: procesor %02Xh, soubor %02Xh\n", i,
                          chip[i], file[i]);
            listed += line;
        }
    }
    return "Obsah procesoru se neshoduje se souborem " + name + " (" + std::to_string(count) +
           " rozdilnych bajtu).\a\n" + listed + (count > 8 ? "   ...\n" : "");
}

std::size_t NotErased(const Bytes& chip) {
    return static_cast<std::size_t>(
        std::count_if(chip.begin(), chip.end(), [](std::uint8_t b) { return b != 0xFF; }));
}

bool HasHexName(const std::string& name) {
    return name.size() > 4 && (name.ends_with(".hex") || name.ends_with(".HEX"));
}

std::string SignatureRefused(const std::string& skipped) {
    return "\nSignatura procesoru neodpovida pozadovanym parametrum.\n" + skipped + "\a\n";
}

const std::string kExampleFile = CIPOVAR_EXAMPLES_DIR "/blink.hex";
const std::string kVerifying = "\nProvadim kontrolu shodnosti obsahu...\n";
const std::string kBlankChecking = "\nProvadim kontrolu vymazani...\n";
const std::string kErasing = "\nProvadim vymaz procesoru a kontrolu vymazani...\n";
const std::string kReading = "\nProvadim cteni procesoru...\n";
const std::string kSignature = "\nProvadim cteni signatury...\n";

struct Case {
    std::vector<std::string> options; // after /LINE /NOASK /1KB
    Before before;
    int exitCode;
    std::string between; // the output between the two prompts and the closing line
    Bytes after;         // the chip afterwards (ignored without a chip)
    std::string locks;   // the lock bits afterwards
};

std::vector<Case> Cases() {
    const Bytes blank(kChip, 0xFF);
    const std::string equal = "Obsah procesoru je shodny se souborem " + kExampleFile + ".\n";
    const std::string locking = "\nZakazuji dalsi ";
    return {
        // The blank check alone: 1 when it finds data. Lock bit 2 hides the code, so a locked
        // chip reads as erased: the chip's own rule, which no reading can get past.
        {{"/BLANK"}, Before::Blank, 0, kBlankChecking + "Procesor je vymazan.\n", blank, "00"},
        {{"/BLANK"},
         Before::Example,
         1,
         kBlankChecking + "Procesor neni vymazan (16 nevymazanych bajtu).\a\n",
         Example(),
         "00"},
        {{"/BLANK"}, Before::Locked, 0, kBlankChecking + "Procesor je vymazan.\n", Example(), "11"},
        {{"/BLANK"},
         Before::Absent,
         255,
         SignatureRefused("Kontrola vymazani se neprovede."),
         {},
         ""},
        // The verify against the file: nothing is written.
        {{"/VERIFY", kExampleFile}, Before::Example, 0, kVerifying + equal, Example(), "00"},
        {{"/VERIFY", kExampleFile},
         Before::Blank,
         1,
         kVerifying + Differences(blank, Example(), kExampleFile),
         blank,
         "00"},
        {{"/VERIFY", kExampleFile},
         Before::Other,
         1,
         kVerifying + Differences(Other(), Example(), kExampleFile),
         Other(),
         "00"},
        {{kExampleFile, "/VERIFY"},
         Before::Locked,
         1,
         kVerifying + Differences(blank, Example(), kExampleFile),
         Example(),
         "11"},
        {{"/VERIFY", kExampleFile},
         Before::Absent,
         255,
         SignatureRefused("Overeni obsahu se neprovede."),
         {},
         ""},
        // The read into a file (checked below); a chip that does not answer writes no file.
        {{"/READ", "chip.hex"},
         Before::Other,
         0,
         kReading + "Obsah procesoru je ulozen v souboru chip.hex.\n",
         Other(),
         "00"},
        {{"chip.bin", "/read"},
         Before::Example,
         0,
         kReading + "Obsah procesoru je ulozen v souboru chip.bin.\n",
         Example(),
         "00"},
        {{"/READ", "chip.HEX"},
         Before::Absent,
         255,
         SignatureRefused("Cteni se neprovede."),
         {},
         ""},
        // The erase by the settings' policy (ask: so once, without asking), then its check.
        {{"/ERASEONLY"}, Before::Other, 0, kErasing + "Mazani probehlo uspesne.\n", blank, "00"},
        {{"/ERASEONLY"}, Before::Locked, 0, kErasing + "Mazani probehlo uspesne.\n", blank, "00"},
        {{"/ERASEONLY"}, Before::Absent, 255, SignatureRefused("Mazani se neprovede."), {}, ""},
        // The signature with the chip's name; no chip fails the settings' check.
        {{"/SIGNATURE"},
         Before::Example,
         0,
         kSignature + "Signatura cipu je 1E11h\n(00011110 00010001b).\nProcesor AT89C1051, 1 KB.\n",
         Example(),
         "00"},
        {{"/SIGNATURE", "/2KB"},
         Before::Blank,
         0,
         kSignature + "Signatura cipu je 1E11h\n(00011110 00010001b).\n"
                      "Procesor AT89C1051 ma 1 KB, nastaveno 2 KB.\n",
         blank,
         "00"},
        {{"/SIGNATURE"},
         Before::Absent,
         255,
         kSignature + "Signatura cipu je FFFFh\n(11111111 11111111b).\n"
                      "Signatura procesoru neodpovida pozadovanym parametrum.\a\n",
         {},
         ""},
        // The lock bits alone.
        {{"/LOCK1"},
         Before::Example,
         0,
         locking + "programovani...\nOchranny bit je naprogramovan.\n",
         Example(),
         "10"},
        {{"/LOCK2"},
         Before::Example,
         0,
         locking + "cteni...\nOchranny bit je naprogramovan.\n",
         Example(),
         "01"},
        {{"/LOCK1", "/LOCK2"},
         Before::Other,
         0,
         locking + "programovani a cteni...\nOchranne bity jsou naprogramovany.\n",
         Other(),
         "11"},
        {{"/LOCK2", "/LOCK1"},
         Before::Absent,
         255,
         SignatureRefused("Operace se neprovede."),
         {},
         ""},
        // The lock bits after programming, only after a good one.
        {{"/LOCK1", "/LOCK2", kExampleFile},
         Before::Blank,
         0,
         kBlankCheck + kWrite + kWritten + kVerify + kSuccess + locking +
             "programovani a cteni...\nOchranne bity jsou naprogramovany.\n",
         Example(),
         "11"},
        {{kExampleFile, "/LOCK1"},
         Before::Other,
         255,
         kBlankCheck + "Procesor neni vymazan (" + std::to_string(NotErased(Other())) +
             " chyb). Programovani se neprovede!\a\n",
         Other(),
         "00"},
    };
}

// The operations that only read the chip work the same in either step mode (the line mode
// shows no step prompt, and reading needs no 12 V); the others clash with the step modes.
bool OnlyReads(const Case& c) {
    return std::any_of(c.options.begin(), c.options.end(), [](const std::string& option) {
        return option == "/READ" || option == "/read" || option == "/VERIFY" ||
               option == "/BLANK" || option == "/SIGNATURE";
    });
}

// Every case, and each that only reads once more in either step mode.
std::vector<Case> CasesAndSteppedReads() {
    std::vector<Case> cases;
    for (const Case& c : Cases()) {
        cases.push_back(c);
        for (const char* stepping : {"/SAFE", "/STEP"}) {
            if (OnlyReads(c)) {
                cases.push_back(c);
                cases.back().options.push_back(stepping);
            }
        }
    }
    return cases;
}

// The options of a case and the chip it meets, as words: "READ chip.hex on a chip blank".
std::string Described(const Case& c) {
    std::string line;
    for (const std::string& option : c.options) {
        line += std::filesystem::path(option).filename().string() + " ";
    }
    return line + "on a chip " + Name(c.before);
}

class EachOperationOnEachChip : public testing::TestWithParam<Case> {};

TEST_P(EachOperationOnEachChip, PrintsEndsAndLeavesTheChipAsDescribed) {
    const Case& c = GetParam();
    Bench bench(c.before == Before::Absent ? "chip=none" : "chip=1051");
    if (c.before != Before::Absent) {
        bench.PutChip(Flash(c.before), c.before == Before::Locked, c.before == Before::Locked);
    }
    std::vector<std::string> arguments = {"/LINE", "/NOASK", "/1KB"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const RunResult r = bench.Run(arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_EQ(r.out, kSwitchOn + kInsert + c.between + kClosing);
    // Standard error holds the one line that names the simulated board, nothing else.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find("SIMUL"), std::string::npos) << r.err;
    if (c.before != Before::Absent) {
        EXPECT_EQ(bench.Chip(), c.after);
        EXPECT_EQ(bench.Locks(), c.locks);
    }
    bench.ExpectCleanTrace();
    for (const char* written : {"chip.hex", "chip.bin", "chip.HEX"}) {
        const bool read = c.exitCode == 0 &&
                          std::find(c.options.begin(), c.options.end(), written) != c.options.end();
        EXPECT_EQ(std::filesystem::exists(bench.File(written)), read) << written;
    }
}

INSTANTIATE_TEST_SUITE_P(LineOperationsE2E, EachOperationOnEachChip,
                         testing::ValuesIn(CasesAndSteppedReads()),
                         [](const testing::TestParamInfo<Case>& tested) {
                             return std::to_string(tested.index) + "_" +
                                    test_support::TestName(Described(tested.param));
                         });

// What /READ writes is the chip, read back by an outside tool: the HEX file through srec_cat,
// the binary file byte for byte.
TEST(LineOperationsE2E, TheFileReadIsTheChip) {
    const std::string srecCat = test_support::FindOnPath("srec_cat");
    ASSERT_FALSE(srecCat.empty()) << "srec_cat (package srecord) is needed";
    for (const char* name : {"chip.hex", "CHIP.HEX", "chip.bin"}) {
        SCOPED_TRACE(name);
        Bench bench("chip=4051");
        bench.PutChip(Image(4096, 22));
        // The size options say how much is read: here the whole 4 KB chip.
        const RunResult r = bench.Run({"/LINE", "/NOASK", "/READ", "/4KB", name});
        ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
        std::string image = ReadAll(bench.File(name));
        if (HasHexName(name)) {
            const test_support::Finished converted = test_support::RunProgram(
                srecCat, {bench.File(name), "-intel", "-o", bench.File("back.bin"), "-binary"},
                bench.File(""));
            ASSERT_EQ(converted.exitCode, 0) << converted.err;
            image = ReadAll(bench.File("back.bin"));
        }
        const Bytes chip = bench.Chip();
        EXPECT_TRUE(image == std::string(chip.begin(), chip.end()));
        EXPECT_EQ(image.size(), 4096u);
        bench.ExpectCleanTrace();
    }
}

// A failed read leaves the file that was there: nothing is written from a chip that did not
// answer, and a file that cannot be replaced fails the run.
TEST(LineOperationsE2E, AReadThatFailsLeavesTheOldFile) {
    Bench bench("chip=1051");
    bench.PutChip(Other());
    const std::string old = "the old contents\n";
    const std::string target = bench.WriteFile("kept.bin", Bytes(old.begin(), old.end()));
    std::filesystem::permissions(target, std::filesystem::perms::owner_read);
    const RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", "/READ", target});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, kSwitchOn + kInsert + kReading + "Soubor " + target +
                         " nelze zapsat (pristup odepren). Cteni se nezdarilo!\a\n" + kClosing);
    EXPECT_EQ(ReadAll(target), old);
    bench.ExpectCleanTrace();
}

// The counts of the operations' own reports take the Czech plural of their number.
TEST(LineOperationsE2E, CountsOfBytesTakeThePluralOfTheirNumber) {
    const std::pair<std::size_t, std::string> counts[] = {
        {1, "1 nevymazany bajt"}, {3, "3 nevymazane bajty"}, {5, "5 nevymazanych bajtu"}};
    for (const auto& [count, notErased] : counts) {
        SCOPED_TRACE(notErased);
        Bytes flash(kChip, 0xFF);
        for (std::size_t i = 0; i < count; ++i) {
            flash[i * 100] = 0x5A;
        }
        Bench bench("chip=1051");
        bench.PutChip(flash);
        const std::string blank = bench.WriteFile("blank.bin", Bytes(kChip, 0xFF));
        RunResult r = bench.Run({"/LINE", "/NOASK", "/1KB", "/BLANK"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.out.find("Procesor neni vymazan (" + notErased + ").\a\n"), std::string::npos)
            << r.out;
        r = bench.Run({"/LINE", "/NOASK", "/1KB", "/VERIFY", blank});
        EXPECT_EQ(r.exitCode, 1);
        std::string differing = notErased;
        differing.replace(differing.find("nevymazan"), 9, "rozdiln");
        EXPECT_NE(r.out.find(" (" + differing + ").\a\n"), std::string::npos) << r.out;
    }
}

struct Clash {
    std::vector<std::string> arguments;
    std::string line;                 // after "Chyba v zadani: "
    bool safeStepsInSettings = false; // cipovar.cfg asks for safe stepping
};

TEST(LineOperationsE2E, OptionsThatClashAreNamedInOneLineAndEndWith255) {
    const Clash clashes[] = {
        {{"/LINE", "/READ", "/VERIFY", "a.bin"},
         "parametry /READ a /VERIFY nelze pouzit spolecne."},
        {{"/line", "/verify", "a.bin", "/read"},
         "parametry /VERIFY a /READ nelze pouzit spolecne."},
        {{"/LINE", "/SIGNATURE", "/BLANK"}, "parametry /SIGNATURE a /BLANK nelze pouzit spolecne."},
        {{"/LINE", "/BLANK", "/LOCK1"}, "parametry /BLANK a /LOCK1 nelze pouzit spolecne."},
        {{"/LINE", "/ERASE", "/ERASEONLY"}, "parametry /ERASE a /ERASEONLY nelze pouzit spolecne."},
        {{"/LINE", "/READ"}, "parametr /READ vyzaduje jmeno souboru."},
        {{"/LINE", "/VERIFY", "/NOASK"}, "parametr /VERIFY vyzaduje jmeno souboru."},
        {{"/LINE", "/READ", "a.hex", "b.hex"}, "parametr /READ bere jen jedno jmeno souboru."},
        {{"/LINE", "/ERASEONLY", "a.bin"}, "parametr /ERASEONLY nebere zadne jmeno souboru."},
        {{"/LINE", "/SIGNATURE", "missing.bin"}, "parametr /SIGNATURE nebere zadne jmeno souboru."},
        {{"/READ", "a.hex"}, "parametr /READ patri jen do radkoveho rezimu (/LINE)."},
        {{"/LOCK2", "a.bin"}, "parametr /LOCK2 patri jen do radkoveho rezimu (/LINE)."},
        // The safe mode keeps 12 V away, and the line mode shows no step prompt: a lock bit or
        // an erase would be reported done without having happened.
        {{"/LINE", "/SAFE", "/LOCK1"}, "parametry /SAFE a /LOCK1 nelze pouzit spolecne."},
        {{"/LINE", "/LOCK2", "/SAFE"}, "parametry /SAFE a /LOCK2 nelze pouzit spolecne."},
        {{"/LINE", "a.bin", "/LOCK1", "/STEP"}, "parametry /STEP a /LOCK1 nelze pouzit spolecne."},
        {{"/LINE", "/ERASEONLY", "/SAFE"}, "parametry /SAFE a /ERASEONLY nelze pouzit spolecne."},
        {{"/LINE", "/STEP", "/ERASEONLY"}, "parametry /STEP a /ERASEONLY nelze pouzit spolecne."},
        {{"/LINE", "/SAFE", "/STEP", "/LOCK2"}, "parametry /STEP a /LOCK2 nelze pouzit spolecne."},
        {{"/LINE", "/LOCK1"},
         "parametr /LOCK1 nelze pouzit s bezpecnym krokovacim rezimem nastavenym v cipovar.cfg.",
         true},
    };
    for (const Clash& c : clashes) {
        std::string line;
        for (const std::string& argument : c.arguments) {
            line += " " + argument;
        }
        SCOPED_TRACE(line);
        Bench bench("chip=1051");
        bench.WriteFile("a.bin", Bytes(16, 0x12));
        bench.PutChip(Other());
        if (c.safeStepsInSettings) {
            data::ProgSettings settings = data::DefaultSettings(data::kColourTextMode);
            settings.StepMode = data::kStepModeSafe;
            bench.WriteSettings(settings);
        }
        const RunResult r = bench.Run(c.arguments);
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_EQ(r.out, "\nChyba v zadani: " + c.line + "\n");
        EXPECT_EQ(r.err, "") << "no board was looked for";
        EXPECT_EQ(bench.Chip(), Other());
        EXPECT_FALSE(std::filesystem::exists(bench.File("a.hex")));
    }
}

// With nothing to work with the usage text follows, and since "/LINE" was given the run ends
// with 255: also where a lock option or /VERIFY has no data.
TEST(LineOperationsE2E, WithoutDataToWorkWithTheUsageTextEndsWith255) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"/LINE", "/ERASE", "/LOCK1"},
          std::vector<std::string>{"/LINE", "/VERIFY", "empty.bin"},
          std::vector<std::string>{"/LINE", "/LOCK1", "empty.bin"}}) {
        SCOPED_TRACE(arguments.back());
        Bench bench("chip=1051");
        bench.WriteFile("empty.bin", {});
        const RunResult r = bench.Run(arguments);
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_EQ(r.out, test_support::kUsage);
    }
}

// Where the start ends with the usage text after an error, a script must not read success:
// wherever "/LINE" stands (also after the argument that failed, which is never looked at),
// the run ends with 255; without it the program ends with 0 as it always has. Standard output
// is the same in both; a name that is no regular file is said on standard error. Nothing
// reaches the chip.
struct StartError {
    const char* name;
    std::string argument;  // "" for no file at all
    std::string errorText; // what follows "Chyba v ..." after the position
    std::string note;      // on standard error, or ""
};

void PrintTo(const StartError& c, std::ostream* os) {
    *os << c.name;
}

class StartErrors : public testing::TestWithParam<StartError> {};

TEST_P(StartErrors, EndWith255WhereverLineStandsAndWithZeroWithoutIt) {
    const StartError& c = GetParam();
    struct Arrangement {
        const char* name;
        std::vector<std::string> arguments;
        std::size_t position; // of the file argument
        int exitCode;
    };
    std::vector<Arrangement> arrangements = {
        {"/LINE before", {"/LINE", "/NOASK"}, 3, 255},
        {"/LINE after", {"/NOASK", "/LINE"}, 1, 255},
        {"without /LINE", {"/NOASK"}, 2, 0},
    };
    if (c.argument.empty()) {
        arrangements.pop_back(); // without a file and /LINE the windowed program starts
    } else {
        arrangements[0].arguments.push_back(c.argument);
        arrangements[1].arguments.insert(arrangements[1].arguments.begin(), c.argument);
        arrangements[2].arguments.push_back(c.argument);
    }
    for (const Arrangement& a : arrangements) {
        SCOPED_TRACE(a.name);
        Bench bench("chip=1051");
        bench.PutChip(Other());
        ASSERT_EQ(::mkfifo(bench.File("fifo.hex").c_str(), 0644), 0);
        std::filesystem::create_directory(bench.File("folder"));
        const std::string broken = ":0100000042BE\r\n:00000001FF\r\n"; // a bad checksum
        bench.WriteFile("broken.hex", Bytes(broken.begin(), broken.end()));
        const std::string chipBefore = ReadAll(bench.ChipFile());
        const RunResult r = bench.Run(a.arguments);
        EXPECT_EQ(r.exitCode, a.exitCode) << r.err;
        const std::string error =
            c.argument.empty() ? std::string()
            : c.errorText.empty()
                ? "\nChyba v zadani " + std::to_string(a.position) + ". parametru: " + c.argument +
                      "\nNeznamy parametr nebo neexistujici ci nedostupny soubor.\n"
                : "\nChyba v souboru " + c.argument + ".\n" + c.errorText + "\n";
        EXPECT_EQ(r.out, error + test_support::kUsage);
        if (!c.note.empty()) {
            EXPECT_NE(r.err.find(c.argument + c.note + "\n"), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadAll(bench.ChipFile()), chipBefore) << "the chip is untouched";
    }
}

const char kNotRegular[] = " neni obycejny soubor (je to zarizeni, roura nebo soket).";

INSTANTIATE_TEST_SUITE_P(
    LineOperationsE2E, StartErrors,
    testing::Values(StartError{"missing_file", "missing.bin", "", ""},
                    StartError{"directory", "folder", "", " je adresar, ne soubor."},
                    StartError{"dev_null", "/dev/null", "", kNotRegular},
                    StartError{"fifo", "fifo.hex", "", kNotRegular},
                    StartError{"bad_option", "/BAD", "", ""},
                    StartError{"broken_hex", "broken.hex",
                               "Soubor obsahuje chybna data (spatny kontrolni soucet)!", ""},
                    StartError{"no_file", "", "", ""}),
    [](const testing::TestParamInfo<StartError>& param) { return std::string(param.param.name); });

// The erase follows the settings' erase policy without a question, and the signature check
// is the settings' too.
TEST(LineOperationsE2E, TheErasePolicyAndTheSignatureCheckAreTheSettings) {
    struct SettingsCase {
        const char* sim;
        data::EraseRepeatPolicy eraseRepeat;
        data::SignatureCheckPolicy signatureCheck;
        std::vector<std::string> options;
        int exitCode;
        std::string between;
    };
    const SettingsCase cases[] = {
        {"chip=1051,erase-tries=3",
         data::kEraseRepeatUpToMax,
         data::kSignatureCheckPresence,
         {"/ERASEONLY"},
         0,
         kErasing + "Pocet pokusu o vymazani: 3.\nMazani probehlo uspesne.\n"},
        {"chip=1051,erase-tries=9",
         data::kEraseRepeatUpToMax,
         data::kSignatureCheckPresence,
         {"/ERASEONLY"},
         255,
         kErasing + "Pocet pokusu o vymazani: 4.\nAni po provedeni nastaveneho poctu cyklu "
                    "nebylo mazani uspesne (1024 nevymazanych bajtu).\a\n"},
        // "Ask" cannot ask here: one erase, then its result.
        {"chip=1051,erase-tries=2",
         data::kEraseRepeatAsk,
         data::kSignatureCheckPresence,
         {"/ERASEONLY"},
         255,
         kErasing + "Mazani procesoru neprobehlo uspesne (1024 nevymazanych bajtu).\a\n"},
        {"chip=1051,erase-tries=2",
         data::kEraseRepeatNever,
         data::kSignatureCheckPresence,
         {"/ERASEONLY"},
         255,
         kErasing + "Mazani procesoru neprobehlo uspesne (1024 nevymazanych bajtu).\a\n"},
        // The settings expect an AT89C2051: another chip is refused, by every operation.
        {"chip=1051",
         data::kEraseRepeatAsk,
         data::kSignatureCheckEqual,
         {"/SIGNATURE"},
         255,
         kSignature + "Signatura cipu je 1E11h\n(00011110 00010001b).\n"
                      "Procesor AT89C1051, 1 KB.\n"
                      "Signatura procesoru neodpovida pozadovanym parametrum.\a\n"},
        {"chip=1051",
         data::kEraseRepeatAsk,
         data::kSignatureCheckEqual,
         {"/ERASEONLY"},
         255,
         SignatureRefused("Mazani se neprovede.")},
        // With no check asked for, no chip still shows its signature and passes.
        {"chip=none",
         data::kEraseRepeatAsk,
         data::kSignatureCheckNone,
         {"/SIGNATURE"},
         0,
         kSignature + "Signatura cipu je FFFFh\n(11111111 11111111b).\n"},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(std::string(c.sim) + " " + c.options.front());
        Bench bench(c.sim);
        data::ProgSettings settings = data::DefaultSettings(data::kColourTextMode);
        settings.EraseRepeat = c.eraseRepeat;
        settings.EraseRepeatMax = 4;
        settings.SignatureCheck = c.signatureCheck;
        settings.LastAddress = 0x03FF;
        bench.WriteSettings(settings);
        if (std::string(c.sim) != "chip=none") {
            bench.PutChip(Bytes(kChip, 0x00));
        }
        std::vector<std::string> arguments = {"/LINE", "/NOASK"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const RunResult r = bench.Run(arguments);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(r.out, kSwitchOn + kInsert + c.between + kClosing);
        bench.ExpectCleanTrace();
    }
}

// A signal during a read: the chip is powered down by the normal steps, the run says so and
// ends by the signal, and no file is written from half a chip.
TEST(LineOperationsE2E, AnInterruptedReadWritesNoFileAndPowersTheChipDown) {
    Bench bench("chip=4051");
    bench.PutChip(Image(4096, 23));
    const pid_t child = bench.Start({"/LINE", "/NOASK", "/4KB", "/READ", "copy.hex"});
    // Polls the run's progress (its output), not its timing; the read of 4 KB then takes
    // seconds, and a tenth of one puts the signal well inside it.
    bool ended = false;
    const bool underWay = test_support::PollUntil(
        test_support::Within(std::chrono::seconds(30)),
        [&] {
            siginfo_t state{};
            waitid(P_PID, static_cast<id_t>(child), &state, WEXITED | WNOHANG | WNOWAIT);
            ended = state.si_pid != 0;
            return ended ||
                   bench.OutputSoFar().find("Provadim cteni procesoru") != std::string::npos;
        },
        std::chrono::milliseconds(1));
    ASSERT_FALSE(ended) << "the run ended before its read was under way";
    ASSERT_TRUE(underWay) << "the read never got under way";
    usleep(100'000);
    kill(child, SIGTERM);
    const RunResult r = bench.Wait(child);
    EXPECT_EQ(r.signal, SIGTERM) << r.exitCode;
    EXPECT_NE(r.err.find("Preruseno: procesor je vypnut."), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(bench.File("copy.hex")));
    EXPECT_EQ(bench.Chip(), Image(4096, 23));
    bench.ExpectCleanTrace();
}

} // namespace
