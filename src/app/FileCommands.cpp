#include "app/FileCommands.h"

#include "app/BoxText.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "app/console/LoadNotes.h"
#include "data/BinaryImage.h"
#include "data/HexFile.h"
#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/DiskError.h"
#include "tv/MessageBox.h"
#include "tv/dialogs/FileDialog.h"

#include <memory>

namespace app {

namespace {

constexpr const char* kAllFiles = "*.*";
constexpr const char* kHexFiles = "*.HEX";
constexpr const char* kNameLabel = pc::TrMark("Jmeno souboru:");
// All four dialogs share the history of typed names.
constexpr std::uint8_t kNameHistory = 0;

// The error box of each LoadHexFile result but success; a refused record also says where and
// why.
std::string HexLoadFailedText(std::uint8_t result, const data::HexLoadReport& report) {
    switch (result) {
    case data::kHexCannotOpen:
        return BoxText(
            {pc::Tr("Nenalezl jsem pozadovany soubor. Zkontrolujte jmeno souboru apod.")});
    case data::kHexEmptyFile:
        return BoxText({pc::Tr("Soubor neobsahuje zadna data.")});
    case data::kHexBadRecord:
        return BoxText({pc::Tr("Data v souboru nejsou platna."), HexRefusalText(report)});
    default:
        return BoxText({pc::Tr("Soubor je poskozen (data nejsou uplna).")});
    }
}

} // namespace

FileCommands::FileCommands(tv::Application& app, data::WorkData& work, data::ProgSettings& settings)
    : app_(app), work_(work), settings_(settings) {}

bool FileCommands::Handle(std::uint16_t command) {
    switch (command) {
    case cmOpen:
        Open();
        return true;
    case cmOpenHex:
        OpenHex();
        return true;
    case cmSave:
        Save();
        return true;
    case cmSaveAs:
        SaveAs();
        return true;
    case cmSaveHex:
        SaveHex();
        return true;
    default:
        return false;
    }
}

FileCommands::Choice FileCommands::AskFileName(const char* wildcard, const char* title,
                                               const std::string& name, std::uint16_t helpCtx) {
    tv::FileDialog dialog(wildcard, title, pc::Tr(kNameLabel), kNameHistory);
    dialog.SetHelpCtx(helpCtx);
    dialog.PrefillName(name);
    Choice choice;
    choice.command = app_.ExecView(dialog);
    choice.name = dialog.FileName();
    return choice;
}

void FileCommands::ErrorBox(const std::string& text) {
    tv::MessageBox(app_, tv::BoxKind::Error, text, tv::BoxButton::OK);
}

bool FileCommands::WarnIfEmpty() {
    if (work_.DataLoaded) {
        return false;
    }
    Box(app_, hc::MemoryEmpty, tv::BoxKind::Warning,
        {pc::Tr("Pracovni pamet je prazdna."), pc::Tr("Neni co zapsat.")}, tv::BoxButton::OK);
    return true;
}

void FileCommands::Open() {
    const Choice choice =
        AskFileName(kAllFiles, pc::Tr("Otevreni souboru"), work_.BinFileName, hc::Open);
    if (choice.command == tv::cmFileAccept || choice.command == tv::cmOK) {
        LoadBinFile(choice.name);
    }
}

void FileCommands::LoadBinFile(const std::string& Name) {
    // Read into a scratch image, so that a read that fails part way leaves the working memory
    // as it was instead of half filled.
    // Anything but a regular file is refused unopened, with the same box.
    auto scratch = std::make_unique<data::Image>();
    data::BinLoadReport loaded;
    const pc::FileResult result = tv::RetryOnDiskError(app_, Name, false, [&] {
        scratch->fill(0xFF);
        return data::LoadBinFile(Name, *scratch, settings_.LastAddress, loaded);
    });
    app_.SetHelpCtx(hc::FileOpened);
    if (result.Failed()) {
        ErrorBox(
            BoxText({pc::Tr("Nastala chyba pri cteni souboru. Zkontrolujte jmeno souboru apod.")}));
        return;
    }
    if (Name != work_.BinFileName) {
        work_.SaveFileName.clear();
    }
    work_.BinFileName = Name;
    work_.WorkBuffer = *scratch;
    work_.DataLoaded = true;
    // A file longer than the chip in force is cut; the user learns what was left out.
    if (const std::string cut = BinaryCutBoxText(loaded); !cut.empty()) {
        app_.SetHelpCtx(hc::FileCut);
        tv::MessageBox(app_, tv::BoxKind::Information, cut, tv::BoxButton::OK);
    }
}

void FileCommands::OpenHex() {
    const Choice choice =
        AskFileName(kHexFiles, pc::Tr("Otevreni HEX souboru"), work_.HexFileName, hc::Open);
    if (choice.command != tv::cmFileAccept && choice.command != tv::cmOK) {
        return;
    }
    data::HexLoadReport report;
    const std::uint8_t result = data::LoadHexFile(choice.name, work_.WorkBuffer, report);
    if (result != data::kHexLoaded) {
        const HelpContextKept kept(app_);
        app_.SetHelpCtx(hc::HexOpenFailed);
        ErrorBox(HexLoadFailedText(result, report));
        return;
    }
    work_.HexFileName = choice.name;
    work_.DataLoaded = true;
}

void FileCommands::Save() {
    if (work_.SaveFileName.empty()) {
        SaveAs();
        return;
    }
    SaveBinFile(work_.SaveFileName);
}

bool FileCommands::AskSaveName(const char* wildcard, const char* title) {
    if (WarnIfEmpty()) {
        return false;
    }
    const Choice choice = AskFileName(wildcard, title, work_.SaveFileName, hc::SaveAs);
    // A double click in the list (cmOK) only closes the dialog: saving wants a confirmed name.
    if (choice.command != tv::cmFileAccept) {
        return false;
    }
    work_.SaveFileName = choice.name;
    return true;
}

void FileCommands::SaveAs() {
    if (AskSaveName(kAllFiles, pc::Tr("Ulozeni souboru jako"))) {
        SaveBinFile(work_.SaveFileName);
    }
}

void FileCommands::SaveBinFile(const std::string& Name) {
    if (WarnIfEmpty()) {
        return;
    }
    const pc::FileResult result = tv::RetryOnDiskError(app_, Name, true, [&] {
        return data::SaveBinFile(Name, work_.WorkBuffer, settings_.LastAddress);
    });
    app_.SetHelpCtx(hc::FileSaveFailed);
    if (result.Failed()) {
        ErrorBox(BoxText(
            {pc::Tr("Nastala chyba pri ukladani souboru. Zkontrolujte jmeno souboru apod.")}));
    }
}

void FileCommands::SaveHex() {
    if (!AskSaveName(kHexFiles, pc::Tr("Ulozeni souboru HEX"))) {
        return;
    }
    const auto count = static_cast<std::uint16_t>(data::ChipBytes(settings_.LastAddress));
    const pc::FileResult result = tv::RetryOnDiskError(app_, work_.SaveFileName, true, [&] {
        return data::SaveHexFile(work_.SaveFileName, count, work_.WorkBuffer);
    });
    app_.SetHelpCtx(hc::HexSaveFailed);
    if (result.Failed()) {
        tv::MessageBox(
            app_, tv::BoxKind::Warning,
            BoxText({pc::Tr(
                "Soubor se nepodarilo zapsat. Zkontrolujte platnost jednotky, souboru apod.")}),
            tv::BoxButton::OK);
    }
}

} // namespace app
