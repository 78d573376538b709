#include "app/ProgrammerApp.h"

#include "app/BoxText.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "app/MemoryViewer.h"
#include "app/SaveSettingsCommand.h"
#include "app/SettingsDialog.h"
#include "app/console/ChipNames.h"
#include "app/console/LoadNotes.h"
#include "pc/exit/ExitGuard.h"
#include "pc/language/Translate.h"
#include "tv/Desktop.h"
#include "tv/Keys.h"
#include "tv/Menu.h"
#include "tv/MessageBox.h"
#include "tv/StaticText.h"
#include "tv/help/HelpFile.h"
#include "tv/help/HelpViewer.h"

#include <algorithm>
#include <array>
#include <optional>

namespace app {
namespace {

constexpr int kHelpWidth = 50;
constexpr int kHelpHeight = 18;
// The box that shows the notice rows' notes whole.
constexpr int kNoticeBoxWidth = 76;

struct HintRow {
    std::uint16_t context;
    const char* hint;
};

constexpr std::array<HintRow, 25> kHints{{
    {hc::MenuFile, pc::TrMark("Prace se souborem, informace, konec...")},
    {hc::MenuData, pc::TrMark("Ovladani programatoru")},
    {hc::MenuConfig, pc::TrMark("Konfigurace programatoru, obrazovky...")},
    {hc::MenuHelp, pc::TrMark("Index napovedy")},
    {hc::Open, pc::TrMark("Otevreni souboru z disku")},
    {hc::Save, pc::TrMark("Ulozeni souboru na disk")},
    {hc::SaveAs, pc::TrMark("Ulozeni souboru pod jmenem")},
    {hc::About, pc::TrMark("Informace o programu, verzi, E-maily")},
    {hc::Quit, pc::TrMark("Ne!!!!!! .... Ukonceni programu ....")},
    {hc::ShowMemory, pc::TrMark("Zobrazeni obsahu pracovni pameti")},
    {hc::Reinit, pc::TrMark("Reinicializace programatoru")},
    {hc::TestConnection, pc::TrMark("Test spravneho pripojeni programatoru")},
    {hc::ReadChip, pc::TrMark("Cteni dat z ATMELu do pracovni pameti")},
    {hc::ProgramChip, pc::TrMark("Programovani ATMELu z pracovni pameti")},
    {hc::VerifyChip, pc::TrMark("Overeni shodnosti obsahu ATMELu s pameti")},
    {hc::LockBits, pc::TrMark("Nastaveni ochrannych bitu")},
    {hc::ProtectWrite, pc::TrMark("Ochrana proti prepisu dat")},
    {hc::ProtectAll, pc::TrMark("Ochrana proti precteni a prepisu programu")},
    {hc::ReadSignature, pc::TrMark("Cteni identifikacni znacky cipu")},
    {hc::EraseChip, pc::TrMark("Vymaz obsahu procesoru")},
    {hc::ProgSettings, pc::TrMark("Nastaveni parametru programovani")},
    {hc::ScreenMode, pc::TrMark("Nastaveni modu a velikosti obrazovky")},
    {hc::Colors, pc::TrMark("Nastaveni barevneho vyzneni programu")},
    {hc::SaveSettings, pc::TrMark("Ulozeni nastaveni programatoru na disk")},
    {hc::FastModeBox, pc::TrMark("Programovani v casech katalogoveho listu procesoru")},
}};

} // namespace

std::string TProgStatusLine::Hint(std::uint16_t helpCtx) {
    for (const HintRow& row : kHints) {
        if (row.context == helpCtx) {
            return pc::Tr(row.hint);
        }
    }
    return "";
}

TProgrammerApp::TProgrammerApp(pc::Screen& screen, pc::Clock& clock, board::BoardLink& link,
                               board::ChipOperations& ops, data::ProgSettings& settings,
                               data::WorkData& work, std::string HelpFileName,
                               std::string paletteFile)
    : tv::Application(screen, clock), link_(link), ops_(ops), settings_(settings), work_(work),
      helpFileName_(std::move(HelpFileName)), video_(screen, clock),
      looks_(*this, settings, splash_, dac_, video_, std::move(paletteFile)),
      chipCommands_(*this, ops, settings, work, splash_), fileCommands_(*this, work, settings) {
    Initialise();
}

TProgrammerApp::~TProgrammerApp() {
    // The chip operations outlive the window they report to.
    ops_.Step().SetMonitor(nullptr);
}

std::unique_ptr<tv::MenuBar> TProgrammerApp::InitMenuBar(const tv::Rect& bounds) {
    using tv::MenuCommand;
    using tv::MenuSeparator;
    using tv::SubMenu;
    std::vector<tv::MenuItem> entries = {
        SubMenu(
            pc::Tr("~S~oubor"), hc::MenuFile,
            {
                MenuCommand(pc::Tr("~O~tevrit"), cmOpen, tv::kbF3, "F3", hc::Open),
                MenuCommand(pc::Tr("Otevrit ~H~EX"), cmOpenHex, tv::kbCtrlF3, "Ctrl-F3", hc::Open),
                MenuCommand(pc::Tr("~U~lozit"), cmSave, tv::kbF2, "F2", hc::Save),
                MenuCommand(pc::Tr("U~l~ozit jako"), cmSaveAs, tv::kbAltF2, "Alt-F2", hc::SaveAs),
                MenuCommand(pc::Tr("Ulozit HE~X~"), cmSaveHex, tv::kbCtrlF2, "Ctrl-F2", hc::SaveAs),
                MenuSeparator(),
                MenuCommand(pc::Tr("O ~p~rogramu"), cmAbout, 0, "", hc::About),
                MenuSeparator(),
                MenuCommand(pc::Tr("~K~onec"), tv::cmQuit, tv::kbAltX, "Alt-X", hc::Quit),
            }),
        SubMenu(
            pc::Tr("~D~ata"), hc::MenuData,
            {
                MenuCommand(pc::Tr("~Z~obrazit"), cmShowMemory, tv::kbAltV, "Alt-V",
                            hc::ShowMemory),
                MenuSeparator(),
                MenuCommand(pc::Tr("~I~nicializace"), cmReinit, tv::kbAltQ, "Alt-Q", hc::Reinit),
                MenuCommand(pc::Tr("~T~est pripojeni"), cmTestConnection, tv::kbAltT, "Alt-T",
                            hc::TestConnection),
                MenuCommand(pc::Tr("~C~teni z ATMELu"), cmReadChip, tv::kbAltC, "Alt-C",
                            hc::ReadChip),
                MenuCommand(pc::Tr("~P~rogramovani"), cmProgramChip, tv::kbAltP, "Alt-P",
                            hc::ProgramChip),
                MenuCommand(pc::Tr("O~v~ereni obsahu"), cmVerifyChip, tv::kbAltE, "Alt-E",
                            hc::VerifyChip),
                SubMenu(pc::Tr("~O~chranne bity"), hc::LockBits,
                        {
                            MenuCommand(pc::Tr("Zakaz dalsiho programovani"), cmProtectWrite,
                                        tv::kbCtrlF7, "Ctrl-F7", hc::ProtectWrite),
                            MenuCommand(pc::Tr("Zakaz programovani i cteni"), cmProtectAll,
                                        tv::kbCtrlF8, "Ctrl-F8", hc::ProtectAll),
                        }),
                MenuCommand(pc::Tr("Cteni ~s~ignatury"), cmReadSignature, tv::kbAltI, "Alt-I",
                            hc::ReadSignature),
                MenuSeparator(),
                MenuCommand(pc::Tr("~M~azani cipu"), cmEraseChip, tv::kbF8, "F8", hc::EraseChip),
            }),
        SubMenu(pc::Tr("~K~onfigurace"), hc::MenuConfig,
                {
                    MenuCommand(pc::Tr("~P~rogramator"), cmProgSettings, tv::kbF9, "F9",
                                hc::ProgSettings),
                    MenuCommand(pc::Tr("Ob~r~azovka"), cmScreenMode, tv::kbAltF9, "Alt-F9",
                                hc::ScreenMode),
                    MenuCommand(pc::Tr("~B~arvy"), cmColors, 0, "", hc::Colors),
                    MenuSeparator(),
                    MenuCommand(pc::Tr("~U~lozit nastaveni"), cmSaveSettings, tv::kbShiftF2,
                                "Sh-F2", hc::SaveSettings),
                }),
        MenuCommand(pc::Tr("~N~apoveda"), cmHelpIndex, tv::kbShiftF1, "", hc::MenuHelp),
    };
    return std::make_unique<tv::MenuBar>(bounds, std::move(entries));
}

std::unique_ptr<tv::StatusLine> TProgrammerApp::InitStatusLine(const tv::Rect& bounds) {
    std::vector<tv::StatusDef> definitions = {
        {0,
         0xFFFF,
         {
             {pc::Tr("~F1~ Napoveda"), tv::kbF1, tv::cmHelp},
             {"", tv::kbAltF1, cmHelpBack},
             {"", tv::kbF2, cmSave},
             {"", tv::kbF3, cmOpen},
             {"", tv::kbAltV, cmShowMemory},
             {"", tv::kbAltX, tv::cmQuit},
             {"", tv::kbF10, tv::cmMenu},
             {"", tv::kbAltF3, tv::cmClose},
             {"", tv::kbF5, tv::cmZoom},
             {"", tv::kbCtrlF5, tv::cmResize},
             {"", tv::kbF6, tv::cmNext},
         }},
    };
    return std::make_unique<TProgStatusLine>(bounds, std::move(definitions));
}

void TProgrammerApp::WindowedStartup() {
    auto monitor = std::make_unique<TPortMonitor>(pc::Tr("Inicializace"));
    PortMonitor_ = GetDesktop()->Insert(std::move(monitor));
    ops_.Step().SetMonitor(PortMonitor_);
    // The stored colours go into the palette of the mode the program started in; the screen
    // mode then chooses the palette it uses.
    looks_.LoadPalette();
    looks_.ApplyVideoMode();

    const tv::Rect all = Extent();
    ClockView_ =
        Insert(std::make_unique<tv::ClockView>(tv::Rect{all.b.x - 10, 0, all.b.x, 1}, Clock()));
    HeapView_ = Insert(std::make_unique<tv::HeapView>(tv::Rect{all.b.x - 22, 0, all.b.x - 12, 1}));
    looks_.ShowAbout();

    Box(*this, hc::SwitchOn, tv::BoxKind::Information,
        {pc::Tr("Pripojte a zapnete programator, pote stisknete klavesu Enter.")},
        tv::BoxButton::OK);
    ops_.ReinitBoard();
    if (ops_.Fault() != board::OperationFault::PortFailed) {
        Box(*this, hc::InsertChip, tv::BoxKind::Information,
            {pc::Tr("Nyni vlozte procesor a stisknete Enter.")}, tv::BoxButton::OK);
        StartupChipCheck(ops_.ReadSignature());
    }
    if (ops_.Fault() == board::OperationFault::PortFailed) {
        // A port that cannot be had is no missing chip or board: no connection test, only
        // why and what to do.
        chipCommands_.PortFailedBox();
    }
    ops_.Step().EndStartup();
    // Alt+D: "Data" keeps its hot letter in every language.
    PutEvent(tv::Event::Key(tv::kbAltD));
}

void TProgrammerApp::StartupChipCheck(std::uint16_t signature) {
    if (ops_.Fault() == board::OperationFault::PortFailed) {
        return;
    }
    if (ChipSizeDiffers(signature, settings_.LastAddress)) {
        // The chip in the socket is not the size the settings program: said before anything is
        // written to it.
        chipCommands_.SignatureBox(signature);
    }
    if (NoChipAnswered(signature)) {
        if (Box(*this, hc::NoChipFound, tv::BoxKind::Information,
                {pc::Tr("V programovacim pripravku jsem nenalezl procesor. Mam provest "
                        "test jeho pripojeni?")},
                tv::BoxButton::Yes | tv::BoxButton::No) == tv::cmYes) {
            if (ops_.TestConnection()) {
                Box(*this, hc::BoardAnswers, tv::BoxKind::Information,
                    {pc::Tr("Programator je pripojen. Procesor muzete vlozit kdykoli, "
                            "je-li programator v klidovem stavu.")},
                    tv::BoxButton::OK);
            } else if (ops_.Fault() != board::OperationFault::PortFailed) {
                Box(*this, hc::BoardMissing, tv::BoxKind::Warning,
                    {pc::Tr("Programovaci pripravek neni pripojen na nastaveny komunikacni port.")},
                    tv::BoxButton::OK);
            }
        }
    }
}

void TProgrammerApp::GetEvent(tv::Event& event) {
    tv::Application::GetEvent(event);
    if (notice_ != nullptr && !noticeOpen_ &&
        (event.IsKey(tv::kbF4) ||
         (event.what == tv::EventKind::MouseDown && notice_->Bounds().Contains(event.where)))) {
        noticeOpen_ = true;
        ShowNoticeWhole();
        event.Clear();
        noticeOpen_ = false;
        return;
    }
    if (event.what != tv::EventKind::Command || helpOpen_) {
        return;
    }
    if (event.command == tv::cmHelp || event.command == cmHelpBack ||
        event.command == cmHelpTopic) {
        helpOpen_ = true;
        OpenHelp(event);
        event.Clear();
        helpOpen_ = false;
    }
}

void TProgrammerApp::OpenHelp(const tv::Event& request) {
    std::string error;
    std::optional<tv::HelpFile> file = tv::HelpFile::Load(helpFileName_, error);
    if (!file) {
        // For good: the file is not looked for again in this run.
        DisableCommand(tv::cmHelp);
        DisableCommand(cmHelpIndex);
        tv::MessageBox(
            *this, tv::BoxKind::Error,
            BoxText({pc::Fill(pc::Tr("Nemohu otevrit soubor s napovedou {1}"), helpFileName_)}),
            tv::BoxButton::OK);
        return;
    }
    std::uint16_t topic = CurrentHelpContext();
    if (request.command == cmHelpBack && helpHistory_.Newest()) {
        topic = *helpHistory_.Newest();
    } else if (request.command == cmHelpTopic) {
        topic = static_cast<std::uint16_t>(request.infoWord);
        helpHistory_.Add(topic);
    } else if (request.command == tv::cmHelp) {
        helpHistory_.Add(topic);
    }
    const tv::Rect all = Extent();
    const int x = std::max(0, (all.Width() - kHelpWidth) / 2);
    const int y = std::max(0, (all.Height() - kHelpHeight) / 2);
    tv::HelpWindow window(tv::Rect{x, y, x + kHelpWidth, y + kHelpHeight},
                          pc::Tr("Napoveda programu Cipovar"), *file, helpHistory_, topic);
    window.Viewer().SetBackCommand(cmHelpBack);
    DisableCommand(tv::cmHelp);
    DisableCommand(cmHelpIndex);
    // In the application, above everything: help asked for in a box or a dialog that runs in
    // the application must not open behind it.
    ExecView(window);
    EnableCommand(tv::cmHelp);
    EnableCommand(cmHelpIndex);
}

void TProgrammerApp::HandleEvent(tv::Event& event) {
    if (event.IsCommand(tv::cmQuit)) {
        if (Box(*this, hc::QuitBox, tv::BoxKind::Warning,
                {pc::Tr("Vyjmete procesor z programatoru a stisknete Enter.")},
                tv::BoxButton::OK | tv::BoxButton::Cancel) == tv::cmCancel) {
            event.Clear();
            return;
        }
    }
    tv::Application::HandleEvent(event);
    if (event.what == tv::EventKind::Command && Dispatch(event)) {
        event.Clear();
    }
}

bool TProgrammerApp::Dispatch(tv::Event& event) {
    switch (event.command) {
    case cmAbout:
        looks_.ShowAbout();
        return true;
    case cmProgSettings: {
        const std::uint16_t chipBefore = settings_.LastAddress;
        RunProgSettings(*this, settings_, link_, ops_, splash_);
        // A chip made smaller leaves data of the working memory out of every write, verify and
        // save: the user is told once, when it happens.
        if (work_.DataLoaded && settings_.LastAddress < chipBefore) {
            const std::string note =
                DataAboveChipBoxText(DataEndOf(work_.WorkBuffer), settings_.LastAddress);
            if (!note.empty()) {
                SetHelpCtx(hc::DataAboveChip);
                tv::MessageBox(*this, tv::BoxKind::Information, note, tv::BoxButton::OK);
            }
        }
        return true;
    }
    case cmSaveSettings:
        RunSaveSettings(*this, settings_);
        return true;
    case cmShowMemory:
        ShowMemory(*this, work_);
        return true;
    case cmHelpIndex:
        // Help on the index topic, through the event fetch like every help request.
        PutEvent(tv::Event::Command(cmHelpTopic, hc::Index));
        GetEvent(event);
        return true;
    default:
        return chipCommands_.Handle(event.command) || fileCommands_.Handle(event.command) ||
               looks_.Handle(event.command);
    }
}

void TProgrammerApp::Idle() {
    tv::Application::Idle();
    if (ClockView_ != nullptr) {
        ClockView_->Update();
    }
    if (HeapView_ != nullptr) {
        HeapView_->Update();
    }
    ShowDiagnostics();
    // The program waits for the user here: what the run keeps goes to disk.
    if (pc::BoardOwner* owner = ops_.Owner()) {
        owner->CommitRecords();
    }
    // A signal that ends the program answers a step prompt that waits for the user with a
    // cancel, so the operation powers the chip down.
    if (PortMonitor_ != nullptr && pc::ExitGuard::InterruptPending() && IsModal(*PortMonitor_)) {
        PortMonitor_->EndModal(tv::cmCancel);
    }
}

void TProgrammerApp::ShowDiagnostics() {
    if (diagnostics_ == nullptr) {
        return;
    }
    std::vector<std::string> lines = diagnostics_->TakeLines();
    if (lines.empty()) {
        return;
    }
    if (notice_ == nullptr) {
        // Laid out by the application, on the rows between the desktop and the status line.
        notice_ = Insert(std::make_unique<TNoticeRows>(tv::Rect{0, 0, 1, 1}));
        SetBottomBand(notice_, TNoticeRows::kRows);
    }
    for (std::string& line : lines) {
        notice_->Add(std::move(line));
    }
}

void TProgrammerApp::ShowNoticeWhole() {
    std::string text;
    for (const std::string& line : notice_->Lines()) {
        text += (text.empty() ? "" : "\r") + line;
    }
    // As wide as the desktop allows (within a frame's margin), as high as the text needs.
    const tv::Point room = GetDesktop()->Size();
    const int width = std::min(room.x - 2, kNoticeBoxWidth);
    const int textRows = static_cast<int>(tv::StaticText::Layout(text, width - 6).size());
    const int height = std::min(room.y, textRows + 5);
    const int x = (room.x - width) / 2;
    const int y = (room.y - height) / 2;
    SetHelpCtx(hc::SimulatedBoard);
    tv::MessageBoxRect(*this, tv::Rect{x, y, x + width, y + height}, tv::BoxKind::Information, text,
                       tv::BoxButton::OK);
}

} // namespace app
