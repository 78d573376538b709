#include "app/console/LineMode.h"

#include <string>
#include <string_view>

namespace app {

namespace {

constexpr std::string_view kRemoveChip =
    "Vyjmete procesor z programatoru a stisknete libovolnou klavesu. Koncim...";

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

    // Ends the message line.
    void Done() {
        if (!live_) {
            return;
        }
        std::string wipe(1, '\r');
        wipe.append(shown_.size(), ' ').append(1, '\r').append(message_).append("\r\n");
        console_.Write(wipe);
    }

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
                pc::Console& console, const LineModeOptions& options)
        : ops_(ops), settings_(settings), console_(console), options_(options) {}

    int Run() {
        // The fast mode, asked for, is said under the banner; step mode wins over it.
        if (data::FastModeInForce(settings_)) {
            console_.WriteLine("Rychly rezim: casovani podle katalogoveho listu procesoru.");
        } else if (data::FastModeAsked(settings_)) {
            console_.WriteLine("Rychly rezim vypnut: krokovaci rezim ma prednost.");
        }
        console_.Write("\nZapnete programator a stisknete libovolnou klavesu...");
        Wait();
        ops_.ReinitBoard();
        console_.Write("\n\rTed vlozte procesor a opet stisknete libovolnou klavesu...");
        Wait();
        int exitCode = kLineModeFailure;
        {
            // An interruption during the chip steps is told before the signal ends the
            // program, when this hold is dropped.
            const pc::ExitGuard::Deferral hold = ops_.DeferEnding();
            exitCode = ChipSteps();
        }
        if (interrupted_) {
            return kLineModeFailure;
        }
        console_.WriteLine(kRemoveChip);
        Wait();
        return exitCode;
    }

private:
    // Erase, blank check, write and verify as the options ask; the exit code they earn.
    int ChipSteps() {
        if (options_.EraseFirst) {
            console_.WriteLine("\n\rProvadim vymaz procesoru...");
            ops_.EraseChip();
            if (CutShort()) {
                return kLineModeFailure;
            }
        }
        if ((settings_.ProgOptions & data::kOptBlankCheck) != 0) {
            const std::uint16_t errors =
                Step("Provadim kontrolu vymazani...", [this] { return ops_.BlankCheck(); });
            if (CutShort()) {
                return kLineModeFailure;
            }
            if (errors > 0) {
                console_.Write("Procesor neni vymazan (" + std::to_string(ops_.ErrorCount()));
                console_.WriteLine(" chyb). Programovani se neprovede!\a");
                return kLineModeFailure;
            }
        }
        Step("Provadim zapis...", [this] {
            ops_.WriteChip();
            return std::uint16_t{0};
        });
        if (CutShort()) {
            return kLineModeFailure;
        }
        if (ops_.Fault() == board::OperationFault::ChipNotReady) {
            console_.WriteLine("Procesor po zapisu na adresu " +
                               ops_.FormatAddress(ops_.FaultAddress()) +
                               " nehlasi pripravenost. Programovani se nezdarilo!\a");
            return kLineModeFailure;
        }
        console_.WriteLine("Dokonceno...     ");
        int exitCode = kLineModeSuccess;
        if ((settings_.ProgOptions & data::kOptVerify) != 0) {
            // This message has no line feed of its own: it follows "Dokonceno..." directly.
            const std::uint16_t errors = Step(
                "Provadim kontrolu naprogramovani...", [this] { return ops_.VerifyChip(); }, false);
            if (CutShort()) {
                return kLineModeFailure;
            }
            if (errors > 0) {
                console_.Write("   Programovani bylo neuspesne (" +
                               std::to_string(ops_.ErrorCount()));
                console_.WriteLine(" chyb). Vymazte procesor a naprogramujte");
                console_.WriteLine("ho znovu.\a");
                exitCode = kLineModeFailure;
            } else {
                console_.WriteLine("Programovani probehlo uspesne.");
            }
        }
        return exitCode;
    }

    void Wait() {
        if (!options_.NoAsk) {
            if (options_.BeforeWait) {
                options_.BeforeWait();
            }
            console_.WaitKey();
        }
    }

    template <typename Operation>
    std::uint16_t Step(std::string_view message, Operation operation, bool ownLineFeed = true) {
        StepLine line(console_, ops_, message, ownLineFeed);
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
            console_.Diagnostic("Preruseno: procesor je vypnut.");
            interrupted_ = true;
            return true;
        case board::OperationFault::PortFailed:
            // Nothing (or not everything) reached the board: never a success.
            console_.WriteLine("Programator neni dostupny (" + ops_.PortFailure() +
                               "). Programovani se nezdarilo!\a");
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
    pc::Console& console_;
    const LineModeOptions& options_;
    bool interrupted_ = false;
};

} // namespace

int RunLineMode(board::ChipOperations& ops, const data::ProgSettings& settings,
                pc::Console& console, const LineModeOptions& options) {
    // No monitor window exists here: the operations display nothing and never prompt.
    ops.Step().EnterLineMode();
    return LineModeRun(ops, settings, console, options).Run();
}

} // namespace app
