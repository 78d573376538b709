#include "app/ChipCommands.h"

#include "app/BoxText.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "app/console/ChipNames.h"
#include "data/BinaryImage.h"
#include "data/NumberText.h"
#include "pc/language/Translate.h"
#include "tv/Desktop.h"
#include "tv/Event.h"
#include "tv/StaticText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

using board::OperationFault;
using tv::BoxKind;
namespace Button = tv::BoxButton;

// The lines of a message that ends with the number of errors ("{1}"), in the form for that
// number. The Czech form is one text for every number ("(1 chyb)" as much as "(12 chyb)").
std::vector<std::string> ErrorLines(std::uint16_t count, const char* text) {
    return LinesOf(pc::Fill(text, count));
}

} // namespace

ChipCommands::ChipCommands(tv::Application& app, board::ChipOperations& ops,
                           data::ProgSettings& settings, data::WorkData& work,
                           SplashCountdown& splash)
    : app_(app), ops_(ops), settings_(settings), work_(work), splash_(splash) {}

bool ChipCommands::Handle(std::uint16_t command) {
    portFailed_ = false;
    cancelled_ = false;
    switch (command) {
    case cmReadChip:
        ReadChip();
        break;
    case cmProgramChip:
        ProgramChip();
        break;
    case cmVerifyChip:
        VerifyChip();
        break;
    case cmEraseChip:
        EraseChip();
        break;
    case cmProtectWrite:
        ProtectWrite();
        break;
    case cmProtectAll:
        ProtectAll();
        break;
    case cmReadSignature:
        ShowSignature();
        break;
    case cmTestConnection:
        TestConnection();
        break;
    case cmReinit:
        Reinit();
        break;
    default:
        return false;
    }
    if (portFailed_) {
        // The operation stopped at the failed access and the command with it: say why.
        PortFailedBox();
    } else if (cancelled_) {
        // The command ended at the cancel: say so once, and that the chip is off.
        const HelpContextKept kept(app_);
        Box(hc::StepCancelled, BoxKind::Information,
            {pc::Tr("Operace byla zastavena uzivatelem."), pc::Tr("Procesor je bez napajeni.")},
            Button::OK);
    }
    return true;
}

std::uint16_t ChipCommands::Box(std::uint16_t context, tv::BoxKind kind,
                                std::initializer_list<std::string_view> lines, unsigned buttons) {
    return app::Box(app_, context, kind, lines, buttons);
}

std::uint16_t ChipCommands::Box(std::uint16_t context, tv::BoxKind kind,
                                const std::vector<std::string>& lines, unsigned buttons) {
    return app::Box(app_, context, kind, lines, buttons);
}

bool ChipCommands::ConfirmPresence(std::string_view text, unsigned buttons) {
    if (text.empty()) {
        text = pc::Tr("Potvrdte pritomnost ATMELu v programatoru.");
    }
    // Esc gives cmCancel even where the box has no Cancel button.
    return Box(hc::ConfirmChip, BoxKind::Information, {text}, buttons) != tv::cmCancel;
}

bool ChipCommands::Stopped() {
    switch (ops_.Fault()) {
    case OperationFault::PortFailed:
        portFailed_ = true;
        return true;
    case OperationFault::Cancelled:
        cancelled_ = true;
        return true;
    case OperationFault::Interrupted:
        return true;
    case OperationFault::None:
    case OperationFault::ChipNotReady:
        break;
    }
    return false;
}

bool ChipCommands::SignatureAccepted(std::string_view skipped) {
    if (SignatureCheckPasses(ops_, settings_)) {
        return true;
    }
    // A read that was stopped proves nothing about the chip, either way.
    if (Stopped()) {
        return false;
    }
    Box(settings_.SignatureCheck == data::kSignatureCheckEqual ? hc::WrongChip : hc::NoChip,
        BoxKind::Warning,
        {pc::Tr("Signatura procesoru neodpovida pozadovanym parametrum."), skipped}, Button::OK);
    return false;
}

void ChipCommands::ReadChip() {
    const HelpContextKept kept(app_);
    if (!ConfirmPresence({}, Button::OK) || !SignatureAccepted(pc::Tr("Cteni se neprovede."))) {
        return;
    }
    // A read that stops early leaves the working memory as it was, not half replaced.
    const data::Image before = work_.WorkBuffer;
    ops_.ReadChip();
    if (Stopped()) {
        work_.WorkBuffer = before;
        return;
    }
    work_.DataLoaded = true;
}

void ChipCommands::ProgramChip() {
    const HelpContextKept kept(app_);
    if (!work_.DataLoaded) {
        Box(hc::MemoryEmpty, BoxKind::Warning,
            {pc::Tr("Pracovni pamet je prazdna."), pc::Tr("Neni co zapsat.")}, Button::OK);
        return;
    }
    const bool multi = settings_.ProgOptions.MultiProgram;
    partialWriteWarned_ = false;
    // ProgrammedCount counts the chips begun in this run; it is back at 0 whenever the
    // command ends. "Below ChipCount" rather than "unequal": a count that somehow starts
    // past ChipCount must not run through 65536 chips.
    do {
        ++settings_.ProgrammedCount;
        if (!ConfirmPresence() || !ProgramOneChip()) {
            settings_.ProgrammedCount = 0;
            return;
        }
    } while (multi && settings_.ProgrammedCount < settings_.ChipCount);
    Box(hc::ProgramDone, BoxKind::Information, {pc::Tr("Programovani je ukonceno.")}, Button::OK);
    settings_.ProgrammedCount = 0;
}

bool ChipCommands::ProgramOneChip() {
    // A chip that fails a check is left as it is; the run goes on with the next one.
    if (!SignatureAccepted(pc::Tr("Zapis se neprovede."))) {
        return !Stopped();
    }
    if (!PartialWriteAccepted()) {
        return false;
    }
    if (settings_.ProgOptions.BlankCheck) {
        for (;;) {
            const std::uint16_t errors = ops_.BlankCheck();
            if (Stopped()) {
                return false;
            }
            if (errors == 0) {
                break;
            }
            if (Box(hc::NotBlank, BoxKind::Warning,
                    ErrorLines(errors,
                               pc::TrPlural(errors,
                                            "Procesor neni vymazan \n({1} chyb). Smazat jej?",
                                            "Procesor neni vymazan \n({1} chyb). Smazat jej?",
                                            "Procesor neni vymazan \n({1} chyb). Smazat jej?")),
                    Button::Yes | Button::Cancel) != tv::cmYes) {
                return true;
            }
            EraseChip();
            if (Stopped()) {
                return false;
            }
        }
    }
    ops_.WriteChip();
    if (Stopped()) {
        return false;
    }
    if (ops_.Fault() == OperationFault::ChipNotReady) {
        // The write stopped at that byte: nothing to verify and no reason to lock the chip.
        Box(hc::ChipNotReady, BoxKind::Warning,
            {pc::Fill(pc::Tr("Procesor po zapisu na adresu {1} nehlasi pripravenost."),
                      ops_.FormatAddress(ops_.FaultAddress())),
             pc::Tr("Zapis nebyl dokoncen.")},
            Button::OK);
        return true;
    }
    if (settings_.ProgOptions.Verify) {
        const std::uint16_t errors = ops_.VerifyChip();
        if (Stopped()) {
            return false;
        }
        if (errors > 0) {
            Box(hc::ProgramVerifyFailed, BoxKind::Warning,
                ErrorLines(errors, pc::TrPlural(errors,
                                                "Programovani bylo neuspesne \n({1} chyb). Vymazte "
                                                "procesor a zkuste to znovu",
                                                "Programovani bylo neuspesne \n({1} chyb). Vymazte "
                                                "procesor a zkuste to znovu",
                                                "Programovani bylo neuspesne \n({1} chyb). Vymazte "
                                                "procesor a zkuste to znovu")),
                Button::OK);
            return true;
        }
    }
    return Lock(settings_.ProgOptions.ProtectWrite, settings_.ProgOptions.ProtectRead);
}

bool ChipCommands::PartialWriteAccepted() {
    // Only a signature this command has just read tells which chip is in the socket.
    const bool signatureRead = settings_.SignatureCheck == data::kSignatureCheckPresence ||
                               settings_.SignatureCheck == data::kSignatureCheckEqual;
    if (partialWriteWarned_ || !signatureRead ||
        !ChipLargerThanSet(ops_.ChipSignature(), settings_.LastAddress)) {
        return true;
    }
    partialWriteWarned_ = true;
    std::vector<std::string> lines = ChipNameLines(ops_.ChipSignature(), settings_.LastAddress);
    lines.push_back(pc::Fill(pc::Tr("Zapisi jen prvni {1}."),
                             SizeText(data::ChipBytes(settings_.LastAddress))));
    return Box(hc::ChipLargerThanSet, BoxKind::Warning, lines, Button::OK | Button::Cancel) ==
           tv::cmOK;
}

bool ChipCommands::Lock(bool writing, bool reading) {
    WriteLockBits(ops_, writing, reading);
    return !Stopped();
}

void ChipCommands::VerifyChip() {
    const HelpContextKept kept(app_);
    if (!work_.DataLoaded) {
        Box(hc::MemoryEmpty, BoxKind::Warning,
            {pc::Tr("Pracovni pamet je prazdna."), pc::Tr("Neni co overit.")}, Button::OK);
        return;
    }
    if (!ConfirmPresence() || !SignatureAccepted(pc::Tr("Overeni obsahu se neprovede."))) {
        return;
    }
    const std::uint16_t errors = ops_.VerifyChip();
    if (Stopped()) {
        return;
    }
    if (errors > 0) {
        Box(hc::VerifyDiffers, BoxKind::Warning,
            ErrorLines(errors,
                       pc::TrPlural(
                           errors,
                           "Obsah procesoru se neshoduje s obsahem pracovni pameti \n({1} chyb).",
                           "Obsah procesoru se neshoduje s obsahem pracovni pameti \n({1} chyb).",
                           "Obsah procesoru se neshoduje s obsahem pracovni pameti \n({1} chyb).")),
            Button::OK);
    } else {
        Box(hc::VerifyEqual, BoxKind::Information,
            {pc::Tr("Obsah procesoru je shodny s obsahem pracovni pameti.")}, Button::OK);
    }
}

void ChipCommands::EraseChip() {
    const HelpContextKept kept(app_);
    if (!ConfirmPresence(pc::Tr(
            "Potvrdte pritomnost ATMELu v programatoru a pripravenost pro mazani procesoru."))) {
        splash_.EraseCancelled();
        return;
    }
    if (!SignatureAccepted(pc::Tr("Mazani se neprovede."))) {
        return;
    }
    const EraseOutcome erased = EraseUntilBlank(ops_, settings_, [this](std::uint16_t errors) {
        // Only No stops: Esc asks for another attempt like Yes.
        return Box(hc::EraseAskAgain, BoxKind::Warning,
                   ErrorLines(
                       errors,
                       pc::TrPlural(
                           errors,
                           "Mazani procesoru nebylo uspesne \n({1} chyb). Mam to zkusit znovu?",
                           "Mazani procesoru nebylo uspesne \n({1} chyb). Mam to zkusit znovu?",
                           "Mazani procesoru nebylo uspesne \n({1} chyb). Mam to zkusit znovu?")),
                   Button::Yes | Button::No) != tv::cmNo;
    });
    if (Stopped()) {
        return;
    }
    if (erased.Errors == 0) {
        Box(hc::EraseDone, BoxKind::Information, {pc::Tr("Mazani probehlo uspesne.")}, Button::OK);
    } else if (settings_.EraseRepeat == data::kEraseRepeatUpToMax) {
        Box(hc::EraseGaveUp, BoxKind::Warning,
            ErrorLines(
                erased.Errors,
                pc::TrPlural(
                    erased.Errors,
                    "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne \n({1} chyb).",
                    "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne \n({1} chyb).",
                    "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne \n({1} "
                    "chyb).")),
            Button::OK);
    } else if (settings_.EraseRepeat != data::kEraseRepeatAsk) {
        Box(hc::EraseFailed, BoxKind::Warning,
            ErrorLines(erased.Errors,
                       pc::TrPlural(erased.Errors,
                                    "Mazani procesoru neprobehlo uspesne \n({1} chyb).",
                                    "Mazani procesoru neprobehlo uspesne \n({1} chyb).",
                                    "Mazani procesoru neprobehlo uspesne \n({1} chyb).")),
            Button::OK);
    }
}

void ChipCommands::ProtectWrite() {
    const HelpContextKept kept(app_);
    if (ConfirmPresence() && SignatureAccepted(pc::Tr("Operace se neprovede."))) {
        Lock(true, false);
    }
}

void ChipCommands::ProtectAll() {
    const HelpContextKept kept(app_);
    if (ConfirmPresence() && SignatureAccepted(pc::Tr("Operace se neprovede."))) {
        Lock(true, true);
    }
}

void ChipCommands::ShowSignature() {
    const HelpContextKept kept(app_);
    if (!ConfirmPresence()) {
        return;
    }
    const std::uint16_t signature = ops_.ReadSignature();
    if (Stopped()) {
        return;
    }
    SignatureBox(signature);
}

void ChipCommands::SignatureBox(std::uint16_t signature) {
    std::vector<std::string> lines = {
        pc::Fill(pc::Tr("Signatura cipu je {1}h"), data::HexStr(signature, 4)),
        "(" + data::BinStr(signature >> 8, 8) + " " + data::BinStr(signature & 0xFF, 8) + "b)."};
    for (std::string& line : ChipNameLines(signature, settings_.LastAddress)) {
        lines.push_back(std::move(line));
    }
    Box(hc::ReadSignature, BoxKind::Information, lines, Button::OK);
}

void ChipCommands::PortFailedBox() {
    const HelpContextKept kept(app_);
    app_.SetHelpCtx(hc::PortFailed);
    // Wider and taller than the standard box: the cause names the device and the step, and
    // none of it may be cut.
    const std::vector<std::string> lines = {pc::Tr("Port programatoru nelze pouzit:"),
                                            ops_.PortFailure(), pc::Tr("Operace se neprovedla.")};
    const tv::Point size = app_.GetDesktop() != nullptr ? app_.GetDesktop()->Size() : app_.Size();
    const int width = std::min(66, size.x);
    const std::string text = BoxText(lines);
    // Counted with the box's own layout (which keeps a long path whole up to its last slash),
    // so the rows it takes are the rows it is given.
    const int rows = static_cast<int>(tv::StaticText::Layout(text, width - 6).size());
    const int height = std::min(rows + 6, size.y);
    const int x = std::max(0, (size.x - width) / 2);
    const int y = std::max(0, (size.y - height) / 2);
    tv::MessageBoxRect(app_, tv::Rect{x, y, x + width, y + height}, BoxKind::Warning, text,
                       Button::OK);
}

void ChipCommands::TestConnection() {
    const HelpContextKept kept(app_);
    // Set before the test, for help asked at one of its step prompts.
    app_.SetHelpCtx(hc::BoardAnswers);
    const bool answers = ops_.TestConnection();
    if (Stopped()) {
        return;
    }
    if (answers) {
        Box(hc::BoardAnswers, BoxKind::Information,
            {pc::Tr("Spojeni s programatorem je v poradku.")}, Button::OK);
    } else {
        Box(hc::BoardMissing, BoxKind::Warning,
            {pc::Tr("Programovaci pripravek neni pripojen na nastaveny komunikacni port.")},
            Button::OK);
    }
}

void ChipCommands::Reinit() {
    const HelpContextKept kept(app_);
    // Only OK (Enter or the button) goes on; Esc leaves the board alone.
    if (Box(hc::SwitchOn, BoxKind::Information,
            {pc::Tr("Pripojte a zapnete programator, pote stisknete klavesu Enter.")},
            Button::OK) != tv::cmOK) {
        return;
    }
    ops_.ReinitBoard();
    if (Stopped()) {
        return;
    }
    TestConnection();
}

} // namespace app
