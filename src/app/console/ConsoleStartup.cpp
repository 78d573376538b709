#include "app/console/ConsoleStartup.h"

#include "app/console/ConsoleTexts.h"
#include "app/console/LineRequest.h"
#include "app/console/LoadNotes.h"
#include "app/console/ProgramPath.h"
#include "data/BinaryImage.h"
#include "data/HexFile.h"
#include "data/Settings.h"
#include "pc/files/RegularFile.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace app {
namespace {

const char* HexLoadMessage(std::uint8_t result) {
    switch (result) {
    case data::kHexCannotOpen:
        return pc::Tr("Soubor neexistuje!");
    case data::kHexEmptyFile:
        return pc::Tr("Soubor neobsahuje zadna data!");
    case data::kHexBadRecord:
        return pc::Tr("Soubor obsahuje chybna data (spatny kontrolni soucet)!");
    default:
        return pc::Tr("Soubor neobsahuje znacku konce dat. Pravdepodobne je poskozen!");
    }
}

// The help file of the program's language. Where the English one is missing but the Czech one
// is there (a user who copied only CIPOVAR.HLP beside the program), the Czech help serves
// better than none.
std::string FoundHelpFile(const std::string& programDirectory, const std::string& name) {
    const std::string file = ProgramFile(programDirectory, name);
    std::error_code error;
    if (name == kHelpFileBaseName || std::filesystem::exists(file, error)) {
        return file;
    }
    const std::string czech = ProgramFile(programDirectory, kHelpFileBaseName);
    return std::filesystem::exists(czech, error) ? czech : file;
}

} // namespace

const char* HelpFileBaseName() {
    return pc::CurrentLanguage() == pc::Language::English ? kEnglishHelpFileBaseName
                                                          : kHelpFileBaseName;
}

std::string UpperCase(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

bool HasHexExtension(const std::string& path) {
    return UpperCase(std::filesystem::path(path).extension().string()) == ".HEX";
}

ConsoleStartup::ConsoleStartup(pc::Console& console, data::WorkData& Work_,
                               data::ProgSettings& Settings_, std::vector<std::string> Arguments,
                               std::string ProgramDirectory, std::string SettingsFile,
                               std::uint16_t StartVideoMode)
    : Work(Work_), Settings(Settings_), console_(console), arguments_(std::move(Arguments)),
      programDirectory_(std::move(ProgramDirectory)), settingsFile_(std::move(SettingsFile)),
      startVideoMode_(StartVideoMode) {}

ConsoleStartup::Next ConsoleStartup::Run() {
    WriteBanner(console_);
    Work.Erase();
    data::LoadSettings(Settings, startVideoMode_, settingsFile_);
    HelpFileName = FoundHelpFile(programDirectory_, HelpFileName);
    ParseCommandLine();
    if (Refused) {
        return Next::LineModeFailed;
    }
    if (ShowUsage) {
        return UsageAfterError && LineModeAsked() ? Next::LineModeFailed : Next::EndProgram;
    }
    return LineMode ? Next::LineMode : Next::Windowed;
}

bool ConsoleStartup::ApplyOption(const std::string& upperCased) {
    struct ChipSizeOption {
        const char* name;
        std::uint16_t lastAddress;
    };
    static constexpr ChipSizeOption kChipSizes[] = {
        {"/1KB", 0x03FF}, {"/2KB", 0x07FF}, {"/4KB", 0x0FFF}, {"/8KB", 0x1FFF}, {"/16KB", 0x3FFF},
    };
    static constexpr const char* kPorts[] = {"/LPT1", "/LPT2", "/LPT3"};

    for (std::uint16_t index = 0; index < std::size(kPorts); ++index) {
        if (upperCased == kPorts[index]) {
            Settings.PortIndex = index;
            return true;
        }
    }
    for (const ChipSizeOption& size : kChipSizes) {
        if (upperCased == size.name) {
            Settings.LastAddress = size.lastAddress;
            return true;
        }
    }
    // "-h" and "--help" are the usual way to ask a Unix program for its usage.
    if (upperCased == "/H" || upperCased == "/HELP" || upperCased == "/?" || upperCased == "-H" ||
        upperCased == "--HELP") {
        ShowUsage = true;
    } else if (upperCased == "/SAFE") {
        Settings.StepMode = data::kStepModeSafe;
        stepOption_ = upperCased;
    } else if (upperCased == "/STEP") {
        Settings.StepMode = data::kStepModeFull;
        stepOption_ = upperCased;
    } else if (upperCased == "/LINE") {
        LineMode = true;
    } else if (upperCased == "/NOASK") {
        NoAsk = true;
    } else if (upperCased == "/ERASE") {
        EraseFirst = true;
    } else if (upperCased == "/FAST") {
        Settings.ProgOptions.FastMode = true;
    } else {
        return false;
    }
    return true;
}

bool ConsoleStartup::LineModeAsked() const {
    return LineMode || std::any_of(arguments_.begin(), arguments_.end(),
                                   [](const std::string& a) { return UpperCase(a) == "/LINE"; });
}

bool ConsoleStartup::LoadFileArgument(const std::string& argument, std::size_t position) {
    // The file system tells upper from lower case: the file is opened, remembered and named
    // in messages as the user typed it.
    const auto cannotOpen = [&] {
        console_.WriteLine(
            "\n" + pc::Fill(pc::Tr("Chyba v zadani {1}. parametru: {2}"), position, argument));
        console_.WriteLine(pc::Tr("Neznamy parametr nebo neexistujici ci nedostupny soubor."));
        UsageAfterError = true;
        return false;
    };
    // Only a regular file is opened at all: a FIFO would hold the start-up, a device feed it.
    // Standard output keeps the described lines; standard error says what the name is.
    if (const pc::FileResult readable = pc::RegularFile(argument).Opened(); readable.Failed()) {
        if (readable.Error() == EISDIR) {
            console_.Diagnostic(pc::Fill(pc::Tr("{1} je adresar, ne soubor."), argument));
        } else if (pc::IsNotRegularFile(readable)) {
            console_.Diagnostic(pc::Fill(
                pc::Tr("{1} neni obycejny soubor (je to zarizeni, roura nebo soket)."), argument));
        }
        return cannotOpen();
    }
    if (HasHexExtension(argument)) {
        data::HexLoadReport report;
        const std::uint8_t result = data::LoadHexFile(argument, Work.WorkBuffer, report);
        if (result != data::kHexLoaded) {
            console_.WriteLine("\n" + pc::Fill(pc::Tr("Chyba v souboru {1}."), argument));
            console_.WriteLine(HexLoadMessage(result));
            if (result == data::kHexBadRecord) {
                console_.Diagnostic(HexRefusalText(report, argument));
            }
            UsageAfterError = true;
            return false;
        }
        Work.HexFileName = argument;
        Work.DataLoaded = true;
        loadedDataEnd_ = report.DataEnd; // the whole working memory was replaced
        return true;
    }
    data::BinLoadReport loaded;
    if (data::LoadBinFile(argument, Work.WorkBuffer, Settings.LastAddress, loaded).Failed()) {
        return cannotOpen(); // gone, changed or unreadable since it was looked at
    }
    if (loaded.Cut()) {
        console_.Diagnostic(BinaryCutLine(argument, loaded));
    }
    loadedDataEnd_ = std::max(loadedDataEnd_, loaded.Count);
    if (loaded.Count > 0) {
        Work.BinFileName = argument;
        Work.DataLoaded = true;
    }
    return true;
}

void ConsoleStartup::ParseCommandLine() {
    for (const std::string& argument : arguments_) {
        Line.Apply(UpperCase(argument));
    }
    const bool loadFiles = Line.LoadsFiles();
    std::size_t files = 0;
    for (std::size_t i = 0; i < arguments_.size(); ++i) {
        const std::string& argument = arguments_[i];
        const std::string upperCased = UpperCase(argument);
        if (ApplyOption(upperCased) || LineRequest::IsOption(upperCased)) {
            continue;
        }
        ++files;
        LineFileName = argument;
        // The file /READ writes is only a name, and so is one given where no file belongs.
        if (loadFiles && !LoadFileArgument(argument, i + 1)) {
            ShowUsage = true;
            break;
        }
    }
    CheckArguments(files);
}

void ConsoleStartup::CheckArguments(std::size_t files) {
    if (!ShowUsage) {
        // A step mode from cipovar.cfg matters only where it keeps 12 V away.
        const std::string_view stepping = !stepOption_.empty() ? std::string_view(stepOption_)
                                          : Settings.StepMode == data::kStepModeSafe
                                              ? kSteppingFromSettings
                                              : std::string_view();
        if (const std::string clash = Line.Clash(LineMode, EraseFirst, files, stepping);
            !clash.empty()) {
            console_.WriteLine("\n" + clash);
            Refused = true;
            return;
        }
    }
    Operation = Line.Operation(files > 0, EraseFirst);
    const bool needsData =
        Operation == LineOperation::Program || Operation == LineOperation::Verify;
    if (LineMode && needsData && !Work.DataLoaded && !ShowUsage) {
        ShowUsage = true;
        UsageAfterError = true; // nothing to program or compare with
    }
    if (ShowUsage) {
        WriteUsage(console_);
        return;
    }
    // A size option after the file may have left loaded data above the chip.
    if (const std::string above = DataAboveChipLine(loadedDataEnd_, Settings.LastAddress);
        !above.empty()) {
        console_.Diagnostic(above);
    }
}

} // namespace app
