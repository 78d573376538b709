#include "app/console/LineMode.h"

#include "app/console/ChipNames.h"
#include "app/console/ChipSequences.h"
#include "app/console/ConsoleStartup.h"
#include "data/BinaryImage.h"
#include "data/HexFile.h"
#include "data/NumberText.h"
#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"

#include <string>
#include <string_view>
#include <vector>

namespace app {

namespace {

// One step's message line. On a terminal the address being worked on follows the message on
// its line and is wiped when the step is done, so only the message stays; to a file or a pipe
// the message line is written alone.
class StepLine : public board::ProgressSink {
public:
    StepLine(pc::Console& console, const board::ChipOperations& ops, std::string_view message,
             bool ownLineFeed)
        : console_(console), ops_(ops), message_(message), live_(console.OutputIsTerminal()) {
        const std::string text = (ownLineFeed ? "\n\r" : "") + message_;
        if (live_) {
            console_.Write(text);
        } else {
            console_.WriteLine(text);
        }
    }

    void AddressReached(std::uint16_t address) override {
        // Every 16th address keeps the terminal traffic far below the chip's own pace.
        if (!live_ || address % 16 != 0) {
            return;
        }
        shown_ = message_ + " " + ops_.FormatAddress(address);
        console_.Write(std::string(1, '\r').append(shown_));
    }

    void ByteDiffers(std::uint16_t address, std::uint8_t chip, std::uint8_t expected) override {
        if (differences.size() < kListedDifferences) {
            differences.push_back({address, chip, expected});
        }
    }

    // Ends the message line.
    void Done() {
        if (!live_) {
            return;
        }
        std::string wipe(1, '\r');
        wipe.append(shown_.size(), ' ').append(1, '\r').append(message_).append("\r\n");
        console_.Write(wipe);
    }

    struct Difference {
        std::uint16_t address;
        std::uint8_t chip;
        std::uint8_t expected;
    };
    // The first differing bytes the operation found.
    std::vector<Difference> differences;

private:
    pc::Console& console_;
    const board::ChipOperations& ops_;
    std::string message_;
    bool live_;
    std::string shown_;
};

class LineModeRun {
public:
    LineModeRun(board::ChipOperations& ops, const data::ProgSettings& settings,
                data::WorkData& work, pc::Console& console, const LineModeOptions& options)
        : ops_(ops), settings_(settings), work_(work), console_(console), options_(options) {}

    int Run() {
        // The fast mode, asked for, is said under the banner; step mode wins over it.
        switch (data::FastModeOf(settings_)) {
        case data::FastModeState::InForce:
            console_.WriteLine(
                pc::Tr("Rychly rezim: casovani podle katalogoveho listu procesoru."));
            break;
        case data::FastModeState::KeptOffByStepping:
            console_.WriteLine(pc::Tr("Rychly rezim vypnut: krokovaci rezim ma prednost."));
            break;
        case data::FastModeState::Off:
            break;
        }
        console_.Write(
            "\n" + std::string(pc::Tr("Zapnete programator a stisknete libovolnou klavesu...")));
        Wait();
        ops_.ReinitBoard();
        console_.Write(std::string("\n\r") +
                       pc::Tr("Ted vlozte procesor a opet stisknete libovolnou klavesu..."));
        Wait();
        int exitCode = kLineModeFailure;
        {
            // An interruption during the chip steps is told before the signal ends the
            // program, when this hold is dropped.
            const pc::ExitGuard::Deferral hold = ops_.DeferEnding();
            exitCode = OperationSteps();
        }
        if (interrupted_) {
            return kLineModeFailure;
        }
        console_.WriteLine(
            pc::Tr("Vyjmete procesor z programatoru a stisknete libovolnou klavesu. Koncim..."));
        Wait();
        return exitCode;
    }

private:
    // The chip steps of the operation asked for; the exit code they earn.
    int OperationSteps() {
        switch (options_.Operation) {
        case LineOperation::Program:
            break;
        case LineOperation::Read:
            return ReadSteps();
        case LineOperation::Verify:
            return VerifySteps();
        case LineOperation::Blank:
            return BlankSteps();
        case LineOperation::EraseOnly:
            return EraseSteps();
        case LineOperation::Signature:
            return SignatureSteps();
        case LineOperation::Lock:
            return LockSteps();
        }
        const int exitCode = ChipSteps();
        if (exitCode != kLineModeSuccess || (!options_.Lock1 && !options_.Lock2)) {
            return exitCode;
        }
        // As the windowed program does: only a write that passed its verify (or had none) is
        // locked.
        return LockSteps();
    }

    // Erase, blank check, write and verify as the options ask; the exit code they earn.
    int ChipSteps() {
        if (options_.EraseFirst) {
            console_.WriteLine(std::string("\n\r") + pc::Tr("Provadim vymaz procesoru..."));
            ops_.EraseChip();
            if (CutShort()) {
                return kLineModeFailure;
            }
        }
        if (settings_.ProgOptions.BlankCheck) {
            const std::uint16_t errors =
                Step(pc::Tr("Provadim kontrolu vymazani..."), [this] { return ops_.BlankCheck(); });
            if (CutShort()) {
                return kLineModeFailure;
            }
            if (errors > 0) {
                // The Czech text keeps one form after every count, as scripts have always read it.
                const std::uint16_t count = ops_.ErrorCount();
                TellFailure(
                    pc::Fill(pc::TrPlural(count,
                                          "Procesor neni vymazan ({1} chyb). Programovani se "
                                          "neprovede!",
                                          "Procesor neni vymazan ({1} chyb). Programovani se "
                                          "neprovede!",
                                          "Procesor neni vymazan ({1} chyb). Programovani se "
                                          "neprovede!"),
                             count));
                return kLineModeFailure;
            }
        }
        Step(pc::Tr("Provadim zapis..."), [this] {
            ops_.WriteChip();
            return std::uint16_t{0};
        });
        if (CutShort()) {
            return kLineModeFailure;
        }
        if (ops_.Fault() == board::OperationFault::ChipNotReady) {
            TellFailure(pc::Fill(pc::Tr("Procesor po zapisu na adresu {1} nehlasi "
                                        "pripravenost. Programovani se nezdarilo!"),
                                 ops_.FormatAddress(ops_.FaultAddress())));
            return kLineModeFailure;
        }
        console_.WriteLine(pc::Tr("Dokonceno...     "));
        int exitCode = kLineModeSuccess;
        if (settings_.ProgOptions.Verify) {
            // This message has no line feed of its own: it follows "Dokonceno..." directly.
            const std::uint16_t errors = Step(
                pc::Tr("Provadim kontrolu naprogramovani..."), [this] { return ops_.VerifyChip(); },
                false);
            if (CutShort()) {
                return kLineModeFailure;
            }
            if (errors > 0) {
                // Laid out in lines of 80 columns; the Czech keeps one form after every count.
                const std::uint16_t count = ops_.ErrorCount();
                TellFailure(pc::Fill(
                    pc::TrPlural(count,
                                 "   Programovani bylo neuspesne ({1} chyb). Vymazte procesor a "
                                 "naprogramujte\nho znovu.",
                                 "   Programovani bylo neuspesne ({1} chyb). Vymazte procesor a "
                                 "naprogramujte\nho znovu.",
                                 "   Programovani bylo neuspesne ({1} chyb). Vymazte procesor a "
                                 "naprogramujte\nho znovu."),
                    count));
                exitCode = kLineModeFailure;
            } else {
                console_.WriteLine(pc::Tr("Programovani probehlo uspesne."));
            }
        }
        return exitCode;
    }

    // The signature check of the settings before an operation; false after telling why.
    // `skipped` says what is not done then.
    bool SignatureAccepted(const char* skipped) {
        if (SignatureCheckPasses(ops_, settings_)) {
            return true;
        }
        if (!CutShort()) {
            console_.WriteLine(std::string("\n\r") + SignatureMismatch());
            TellFailure(skipped);
        }
        return false;
    }

    static const char* SignatureMismatch() {
        return pc::Tr("Signatura procesoru neodpovida pozadovanym parametrum.");
    }

    // A line that tells a failure, ended by the bell.
    void TellFailure(std::string_view line) { console_.WriteLine(std::string(line) + "\a"); }

    int ReadSteps() {
        if (!SignatureAccepted(pc::Tr("Cteni se neprovede."))) {
            return kLineModeFailure;
        }
        Step(pc::Tr("Provadim cteni procesoru..."), [this] {
            ops_.ReadChip();
            return std::uint16_t{0};
        });
        if (CutShort()) {
            return kLineModeFailure; // no file is written from a read cut short
        }
        const std::string& name = options_.FileName;
        const pc::FileResult saved =
            HasHexExtension(name)
                ? data::SaveHexFile(
                      name, static_cast<std::uint16_t>(data::ChipBytes(settings_.LastAddress)),
                      work_.WorkBuffer)
                : data::SaveBinFile(name, work_.WorkBuffer, settings_.LastAddress);
        if (saved.Failed()) {
            TellFailure(pc::Fill(pc::Tr("Soubor {1} nelze zapsat ({2}). Cteni se nezdarilo!"), name,
                                 pc::ErrorText(saved.Error())));
            return kLineModeFailure;
        }
        console_.WriteLine(pc::Fill(pc::Tr("Obsah procesoru je ulozen v souboru {1}."), name));
        return kLineModeSuccess;
    }

    int VerifySteps() {
        if (!SignatureAccepted(pc::Tr("Overeni obsahu se neprovede."))) {
            return kLineModeFailure;
        }
        StepLine line(console_, ops_, pc::Tr("Provadim kontrolu shodnosti obsahu..."), true);
        const std::uint16_t errors = Run(line, [this] { return ops_.VerifyChip(); });
        if (CutShort()) {
            return kLineModeFailure;
        }
        if (errors == 0) {
            console_.WriteLine(
                pc::Fill(pc::Tr("Obsah procesoru je shodny se souborem {1}."), options_.FileName));
            return kLineModeSuccess;
        }
        TellFailure(pc::Fill(
            pc::TrPlural(errors,
                         "Obsah procesoru se neshoduje se souborem {1} ({2} rozdilny bajt).",
                         "Obsah procesoru se neshoduje se souborem {1} ({2} rozdilne bajty).",
                         "Obsah procesoru se neshoduje se souborem {1} ({2} rozdilnych bajtu)."),
            options_.FileName, errors));
        for (const StepLine::Difference& d : line.differences) {
            console_.WriteLine(pc::Fill(pc::Tr("   Adresa {1}h: procesor {2}h, soubor {3}h"),
                                        data::HexStr(d.address, 4), data::HexStr(d.chip, 2),
                                        data::HexStr(d.expected, 2)));
        }
        if (errors > line.differences.size()) {
            console_.WriteLine("   ...");
        }
        return kLineModeChipDiffers;
    }

    int BlankSteps() {
        if (!SignatureAccepted(pc::Tr("Kontrola vymazani se neprovede."))) {
            return kLineModeFailure;
        }
        const std::uint16_t errors =
            Step(pc::Tr("Provadim kontrolu vymazani..."), [this] { return ops_.BlankCheck(); });
        if (CutShort()) {
            return kLineModeFailure;
        }
        if (errors > 0) {
            TellFailure(
                pc::Fill(pc::TrPlural(errors, "Procesor neni vymazan ({1} nevymazany bajt).",
                                      "Procesor neni vymazan ({1} nevymazane bajty).",
                                      "Procesor neni vymazan ({1} nevymazanych bajtu)."),
                         errors));
            return kLineModeChipDiffers;
        }
        console_.WriteLine(pc::Tr("Procesor je vymazan."));
        return kLineModeSuccess;
    }

    int EraseSteps() {
        if (!SignatureAccepted(pc::Tr("Mazani se neprovede."))) {
            return kLineModeFailure;
        }
        // No questions here: the policy that asks erases once.
        EraseOutcome erased;
        Step(pc::Tr("Provadim vymaz procesoru a kontrolu vymazani..."), [&] {
            erased = EraseUntilBlank(ops_, settings_, [](std::uint16_t) { return false; });
            return erased.Errors;
        });
        if (CutShort()) {
            return kLineModeFailure;
        }
        if (erased.Attempts > 1) {
            console_.WriteLine(pc::Fill(pc::Tr("Pocet pokusu o vymazani: {1}."), erased.Attempts));
        }
        if (erased.Errors == 0) {
            console_.WriteLine(pc::Tr("Mazani probehlo uspesne."));
            return kLineModeSuccess;
        }
        const std::uint16_t left = erased.Errors;
        TellFailure(pc::Fill(
            settings_.EraseRepeat == data::kEraseRepeatUpToMax
                ? pc::TrPlural(left,
                               "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne "
                               "({1} nevymazany bajt).",
                               "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne "
                               "({1} nevymazane bajty).",
                               "Ani po provedeni nastaveneho poctu cyklu nebylo mazani uspesne "
                               "({1} nevymazanych bajtu).")
                : pc::TrPlural(left, "Mazani procesoru neprobehlo uspesne ({1} nevymazany bajt).",
                               "Mazani procesoru neprobehlo uspesne ({1} nevymazane bajty).",
                               "Mazani procesoru neprobehlo uspesne ({1} nevymazanych bajtu)."),
            left));
        return kLineModeFailure;
    }

    int SignatureSteps() {
        console_.WriteLine(std::string("\n\r") + pc::Tr("Provadim cteni signatury..."));
        const std::uint16_t signature = ops_.ReadSignature();
        if (CutShort()) {
            return kLineModeFailure;
        }
        console_.WriteLine(pc::Fill(pc::Tr("Signatura cipu je {1}h"), data::HexStr(signature, 4)));
        console_.WriteLine("(" + data::BinStr(signature >> 8, 8) + " " +
                           data::BinStr(signature & 0xFF, 8) + "b).");
        std::string name;
        for (const std::string& part : ChipNameLines(signature, settings_.LastAddress)) {
            name += (name.empty() ? "" : " ") + part;
        }
        if (!name.empty()) {
            console_.WriteLine(name);
        }
        if (!SignatureMatches(signature, settings_)) {
            TellFailure(SignatureMismatch());
            return kLineModeFailure;
        }
        return kLineModeSuccess;
    }

    int LockSteps() {
        if (options_.Operation == LineOperation::Lock &&
            !SignatureAccepted(pc::Tr("Operace se neprovede."))) {
            return kLineModeFailure;
        }
        const bool both = options_.Lock1 && options_.Lock2;
        console_.WriteLine(std::string("\n\r") +
                           (both             ? pc::Tr("Zakazuji dalsi programovani a cteni...")
                            : options_.Lock1 ? pc::Tr("Zakazuji dalsi programovani...")
                                             : pc::Tr("Zakazuji dalsi cteni...")));
        if (!WriteLockBits(ops_, options_.Lock1, options_.Lock2)) {
            CutShort();
            return kLineModeFailure;
        }
        console_.WriteLine(both ? pc::Tr("Ochranne bity jsou naprogramovany.")
                                : pc::Tr("Ochranny bit je naprogramovan."));
        return kLineModeSuccess;
    }

    void Wait() {
        if (!options_.NoAsk) {
            const pc::BoardOwner::UserWait wait(ops_.Owner());
            console_.WaitKey();
        }
    }

    template <typename Operation>
    std::uint16_t Step(std::string_view message, Operation operation, bool ownLineFeed = true) {
        StepLine line(console_, ops_, message, ownLineFeed);
        return Run(line, operation);
    }

    // Runs the operation with `line` following its addresses, then ends the line.
    template <typename Operation> std::uint16_t Run(StepLine& line, Operation operation) {
        ops_.SetProgressSink(&line);
        const std::uint16_t result = operation();
        ops_.SetProgressSink(nullptr);
        line.Done();
        return result;
    }

    // True when the operation just run was cut short, after telling the user why.
    bool CutShort() {
        switch (ops_.Fault()) {
        case board::OperationFault::Interrupted:
            console_.Diagnostic(pc::Tr("Preruseno: procesor je vypnut."));
            interrupted_ = true;
            return true;
        case board::OperationFault::PortFailed:
            // Nothing (or not everything) reached the board: never a success.
            TellFailure(
                pc::Fill(options_.Operation == LineOperation::Program
                             ? pc::Tr("Programator neni dostupny ({1}). Programovani se nezdarilo!")
                             : pc::Tr("Programator neni dostupny ({1}). Operace se nezdarila!"),
                         ops_.PortFailure()));
            return true;
        case board::OperationFault::None:
        case board::OperationFault::ChipNotReady:
        case board::OperationFault::Cancelled: // the line mode asks at no step prompt
            break;
        }
        return false;
    }

    board::ChipOperations& ops_;
    const data::ProgSettings& settings_;
    data::WorkData& work_;
    pc::Console& console_;
    const LineModeOptions& options_;
    bool interrupted_ = false;
};

} // namespace

int RunLineMode(board::ChipOperations& ops, const data::ProgSettings& settings,
                data::WorkData& work, pc::Console& console, const LineModeOptions& options) {
    // No monitor window exists here: the operations display nothing and never prompt.
    ops.Step().EnterLineMode();
    return LineModeRun(ops, settings, work, console, options).Run();
}

} // namespace app
