#include "board/ChipOperations.h"

#include "data/NumberText.h"
#include "pc/language/Translate.h"
#include "pc/ports/BoardWiring.h"

#include <cstdio>

namespace board {

namespace {

namespace wiring = pc::wiring;

// ControlByte values: the chip modes on P3.3, P3.4, P3.5, P3.7 (the datasheet's H and L),
// XTAL1, VCC and the latch.
constexpr std::uint8_t Mode(bool p33, bool p34, bool p35, bool p37) {
    return static_cast<std::uint8_t>((p33 ? wiring::kP33 : 0) | (p34 ? wiring::kP34 : 0) |
                                     (p35 ? wiring::kP35 : 0) | (p37 ? wiring::kP37 : 0));
}
constexpr std::uint8_t kIdle = wiring::kIdleTransfer.ControlByte;
constexpr std::uint8_t kPowered = wiring::kVcc | wiring::kLatchOff; // read signature
constexpr std::uint8_t kSignatureNext = kPowered | wiring::kXtal1;
constexpr std::uint8_t kReadCode = kPowered | Mode(false, false, true, true);
constexpr std::uint8_t kReadCodeNext = kReadCode | wiring::kXtal1;
constexpr std::uint8_t kWriteCode = wiring::kVcc | Mode(false, true, true, true); // latch drives
constexpr std::uint8_t kWriteCodeNext = kWriteCode | wiring::kXtal1;
constexpr std::uint8_t kLockBit1 = kPowered | Mode(true, true, true, true);
constexpr std::uint8_t kLockBit2 = kPowered | Mode(true, true, false, false);
constexpr std::uint8_t kErase = kPowered | Mode(true, false, false, false);
constexpr std::uint8_t kConnectionTest = wiring::kVcc; // the latch drives the test byte
constexpr std::uint8_t kMuxUpperHalf = wiring::kNibbleSelect;
static_assert(kIdle == 0x20 && kPowered == 0xA0 && kSignatureNext == 0xE0);
static_assert(kReadCode == 0xAC && kReadCodeNext == 0xEC);
static_assert(kWriteCode == 0x8E && kWriteCodeNext == 0xCE);
static_assert(kLockBit1 == 0xAF && kLockBit2 == 0xA3 && kErase == 0xA1);
static_assert(kConnectionTest == 0x80 && kMuxUpperHalf == 0x10);

// PortLines values: P3.2 and the RST/VPP supply.
constexpr std::uint8_t kRstOff = wiring::kIdleTransfer.PortLines; // RST 0 V, P3.2 low
constexpr std::uint8_t kRstHigh = wiring::kPortLinesRst12Off;     // RST 5 V, P3.2 low
constexpr std::uint8_t kRstHighProgHigh = kRstHigh | wiring::kPortLinesProg;
constexpr std::uint8_t kRstOffProgHigh = kRstOff | wiring::kPortLinesProg;
constexpr std::uint8_t kVppProgHigh = wiring::kPortLinesProg; // RST 12 V, P3.2 high
constexpr std::uint8_t kVppProgLow = 0; // RST 12 V, P3.2 low: the programming pulse
static_assert(kRstOff == 12 && kRstHigh == 4 && kRstHighProgHigh == 6 && kRstOffProgHigh == 14);
static_assert(kVppProgHigh == 2);

// A powered chip drives P1 in the read modes (code and signature) once P3.2 is high.
constexpr bool LatchDrivesInReadMode(std::uint8_t ControlByte) {
    constexpr std::uint8_t kModePins = Mode(true, true, true, true);
    const std::uint8_t mode = ControlByte & kModePins;
    return (ControlByte & wiring::kLatchOff) == 0 && (ControlByte & wiring::kVcc) != 0 &&
           (mode == (kReadCode & kModePins) || mode == (kPowered & kModePins));
}
static_assert(LatchDrivesInReadMode(kConnectionTest) && !LatchDrivesInReadMode(kWriteCode));
static_assert(!LatchDrivesInReadMode(kReadCode) && !LatchDrivesInReadMode(kPowered));

constexpr std::uint8_t kReadyLine = pc::PinMask(wiring::kReadyPin); // RDY/BSY
constexpr std::uint64_t kReadyPollMicros = 20;
// A byte on P1, then its pulse: the datasheet's tDVGL is 1 us, one port access on a fast bus.
constexpr double kDataSetUp = 20.0e-6;
// A pulse's end, then 12 V off (tGHSL 10 us).
constexpr double kVppHold = 20.0e-6;

} // namespace

ChipOperations::ChipOperations(BoardLink& link, const data::ProgSettings& settings,
                               data::WorkData& work)
    : link_(link), live_(settings), settings_(settings), work_(work), step_(link, settings_) {}

void ChipOperations::ClearFault() {
    fault_ = OperationFault::None;
    faultAddress_ = 0;
    portFailure_.clear();
    address_ = 0;
}

void ChipOperations::GiveUp(OperationFault fault) {
    fault_ = fault;
    faultAddress_ = address_;
    step_.Cancel();
}

bool ChipOperations::GivenUp() const {
    return fault_ != OperationFault::None && fault_ != OperationFault::Cancelled;
}

void ChipOperations::NoteAbort() {
    // An interruption wins over a cancel: the program ends, and no box may wait for the user.
    if (fault_ != OperationFault::None && fault_ != OperationFault::Cancelled) {
        return;
    }
    if (owner_ != nullptr && owner_->InterruptPending()) {
        GiveUp(OperationFault::Interrupted);
    } else if (fault_ == OperationFault::Cancelled) {
        return;
    } else if (std::string failure = link_.PortFailure(); !failure.empty()) {
        portFailure_ = std::move(failure);
        GiveUp(OperationFault::PortFailed);
    } else if (step_.CancelledByUser()) {
        // The prompt has stopped the sending itself; what a power-down step sends after it
        // is left as it is.
        fault_ = OperationFault::Cancelled;
        faultAddress_ = address_;
    }
}

void ChipOperations::Show(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines) {
    NoteAbort();
    step_.SetLinesShown(DataByte, ControlByte, PortLines);
}

void ChipOperations::Send(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines) {
    if (step_.MaySend()) {
        link_.SetLines(DataByte, ControlByte, PortLines);
    }
}

void ChipOperations::ListPulse(std::uint8_t DataByte, std::uint8_t mode) {
    step_.ShowTransfer(DataByte, mode, kVppProgLow);
    step_.ShowTransfer(DataByte, mode, kVppProgHigh);
}

void ChipOperations::SteppingText(const char* czech) {
    if (settings_.StepMode != data::kStepModeNone) {
        step_.SetStepText(pc::Tr(czech));
    }
}

bool ChipOperations::Stopped(std::uint16_t address) {
    address_ = address;
    NoteAbort();
    return fault_ != OperationFault::None;
}

void ChipOperations::Progress(std::uint16_t address) {
    if (progress_ != nullptr) {
        progress_->AddressReached(address);
    }
}

bool ChipOperations::IsLockBitMode(std::uint8_t mode) {
    return mode == kLockBit1 || mode == kLockBit2;
}

void ChipOperations::WriteCycleBegins() {
    writeCycleFrom_ = link_.GetClock().MonotonicMicros();
}

bool ChipOperations::WaitWriteCycle(std::uint64_t pollMicros) {
    // With no write cycle known to be under way, the chip need only read ready.
    const std::uint64_t rose = writeCycleFrom_.value_or(0);
    const pc::TimedStretch stretch = link_.Timed();
    pc::Clock& clock = link_.GetClock();
    const std::uint64_t deadline = clock.MonotonicMicros() + kReadyTimeoutMicros;
    bool busySeen = false;
    for (;;) {
        // Only a read made after the deadline gives the chip up: a program held up between
        // a read and the look at the clock would otherwise give up a chip that is ready.
        const std::uint64_t now = clock.MonotonicMicros();
        const bool late = now >= deadline;
        const bool ready = (link_.ReadStatus() & kReadyLine) != 0;
        switch (wiring::ReadWriteCycle(ready, busySeen, now - rose)) {
        case wiring::WriteCycleRead::Busy:
            busySeen = true;
            break;
        case wiring::WriteCycleRead::Ended:
            writeCycleFrom_.reset();
            return true;
        case wiring::WriteCycleRead::ReadyWithoutBusy:
            // The chip may not have seen PROG rise yet, or the ready line tells nothing. The
            // cycle gets its longest time, then the line is read again.
            clock.WaitMicros(rose + wiring::kByteWriteMaxMicros - now);
            continue;
        case wiring::WriteCycleRead::NotYetBusy:
            break;
        }
        if (late) {
            writeCycleFrom_.reset();
            GiveUp(OperationFault::ChipNotReady);
            return false;
        }
        clock.WaitMicros(pollMicros);
    }
}

void ChipOperations::FastWait(double Seconds) {
    if (fastMode_ && step_.MaySend()) {
        link_.Delay(Seconds);
    }
}

void ChipOperations::FastVppOn(std::uint8_t DataByte, std::uint8_t mode) {
    if ((mode & wiring::kLatchOff) == 0) {
        // The chip lets go of P1 only after the mode has changed: the latch waits for it.
        Show(DataByte, mode | wiring::kLatchOff, kRstHighProgHigh);
        FastWait(fastTiming_.latchSetUp);
    }
    Show(DataByte, mode, kRstHighProgHigh);
    FastWait(fastTiming_.enableSetUp);
    Show(DataByte, mode, kVppProgHigh);
    FastWait(fastTiming_.vppSetUp);
}

void ChipOperations::FastVppOff(std::uint8_t DataByte, std::uint8_t mode) {
    FastWait(fastTiming_.vppHold);
    Show(DataByte, mode, kRstHighProgHigh);
    FastWait(fastTiming_.vppSwitch);
}

void ChipOperations::FastPulse(std::uint8_t DataByte, std::uint8_t mode) {
    if (!step_.MaySend()) {
        return;
    }
    {
        const pc::TimedStretch timed = link_.Timed();
        link_.SetPortLines(kVppProgLow);
        if (mode == kErase) {
            link_.WaitMillis(fastTiming_.eraseMillis);
        } else {
            link_.Delay(fastTiming_.writePulse);
        }
        link_.SetPortLines(kVppProgHigh);
        if (mode != kErase) {
            WriteCycleBegins();
        }
    }
    ListPulse(DataByte, mode);
}

void ChipOperations::BoardInit() {
    // No power-up: whether it prompts and sends follows the last operation's end.
    TakeSettings();
    ClearFault();
    step_.BeginUnpoweredSequence();
    step_.SetStepText(pc::Tr("Inicializuji programator"));
    Show(0, kIdle, kRstOff);
    Show(0, kIdle, kRstOff);
    NoteAbort();
}

void ChipOperations::ReinitBoard() {
    link_.SetPortBase(live_.PortIndex);
    BoardInit();
}

void ChipOperations::PowerOn(std::string_view Title) {
    if (!step_.LineMode()) {
        step_.SetWindowTitle(Title);
    }
    if (owner_ != nullptr) {
        operation_ = owner_->Open(pc::BoardOwner::Pace::RealtimeThroughout);
    }
    TakeSettings();
    ClearFault();
    step_.BeginOperation();
    step_.SetStepText(pc::Tr("Zapinam napajeni"));
    Show(0, kPowered, kRstOff);
    link_.WaitMillis(10);
    step_.SetStepText(pc::Tr("Pripojuji RESET"));
    Show(0, kPowered, kRstHigh);
    step_.SetStepText(pc::Tr("Aktualizuji stav procesoru"));
    Show(0, kPowered, kRstHighProgHigh);
    // The power-up keeps the protocol's own pace; the fast mode takes over from here.
    fastMode_ = data::FastModeOf(settings_) == data::FastModeState::InForce;
    if (fastMode_) {
        link_.SetTransferPause(fastTiming_.transferPause);
        link_.SetTransferGap(fastTiming_.transferGap);
    }
}

void ChipOperations::PowerOff() {
    // Every step is sent so the chip is always powered down, after a cancel, a chip that
    // stayed busy or an interruption alike.
    if (!step_.LineMode()) {
        step_.SetWindowTitle(pc::Tr("Vypnuti programatoru"));
    }
    // Whatever ended the operation, a byte or lock bit being written is given its write cycle
    // (12 V held, RST high) before the power-down.
    if (writeCycleFrom_) {
        WaitWriteCycle(fastMode_ ? fastTiming_.readyPollMicros : kReadyPollMicros);
    }
    fastMode_ = false;
    link_.SetTransferPause(kTransferPause);
    link_.SetTransferGap(0.0);
    step_.SetStepText(pc::Tr("Priprava na vypnuti"));
    step_.SendPowerDownStep();
    // The next transfer raises P3.2 before its STROBE edge switches the latch off; where the
    // latch drives P1 in a read mode (the connection test), the chip would then drive its
    // signature against it. So the latch lets go first, in a transfer of its own.
    if (const BoardState state = link_.State(); LatchDrivesInReadMode(state.ControlByte)) {
        step_.SetLinesShown(0, kPowered, state.PortLines);
        step_.SendPowerDownStep();
    }
    step_.SetLinesShown(0, kPowered, kRstHighProgHigh);
    step_.SetStepText(pc::Tr("Deinicializace RESETu"));
    step_.SendPowerDownStep();
    step_.SetLinesShown(0, kPowered, kRstOffProgHigh);
    step_.SetStepText(pc::Tr("Operace ukoncena, vypnuto"));
    step_.SendPowerDownStep();
    step_.SetLinesShown(0, kIdle, kRstOff);
    // A port that failed during the power-down itself still fails the operation, and a cancel
    // at one of its prompts still cancels the command.
    NoteAbort();
    // The chip is unpowered: the records on disk, the normal priority again, and an
    // interruption or a stop that waited for it takes its course here.
    operation_ = {};
}

std::uint8_t ChipOperations::ReadDataByte() {
    SteppingText(pc::TrMark("Cteni horni pulky byte"));
    BoardState state = link_.State();
    Show(state.DataByte, state.ControlByte | kMuxUpperHalf, state.PortLines);
    if (GivenUp()) {
        return 0xFF;
    }
    const std::uint8_t high = link_.ReadNibble();
    if (step_.PanesShown()) {
        step_.ShowInputLine(data::BinStr(high, 8) + " (H)");
    }
    SteppingText(pc::TrMark("Cteni spodni pulky byte"));
    state = link_.State();
    Show(state.DataByte, state.ControlByte & ~kMuxUpperHalf & 0xFF, state.PortLines);
    if (GivenUp()) {
        return 0xFF;
    }
    const auto value = static_cast<std::uint8_t>(high + (link_.ReadNibble() >> 4));
    if (step_.PanesShown()) {
        step_.ShowInputLine(data::BinStr(value, 8));
    }
    return value;
}

std::string ChipOperations::FormatAddress(std::uint16_t Address) const {
    char text[16];
    std::snprintf(text, sizeof text, "%04u/%04u", unsigned{Address},
                  unsigned{settings_.LastAddress});
    return text;
}

bool ChipOperations::TestConnection() {
    PowerOn(pc::Tr("Test spojeni"));
    step_.SetStepText(pc::Tr("Kontrola spojeni"));
    bool ok = true;
    for (unsigned i = 0; i <= 255; ++i) {
        if (Stopped(static_cast<std::uint16_t>(i))) {
            break;
        }
        const auto testByte = static_cast<std::uint8_t>(i);
        Show(testByte, kConnectionTest, kRstHigh);
        if (i == 0) {
            FastWait(fastTiming_.dataValid); // P3.2 has fallen: the chip lets go of P1
        }
        // After the first mismatch the rest is still sent, but no longer read.
        if (ok) {
            ok = ReadDataByte() == testByte;
        }
    }
    PowerOff();
    return ok && fault_ == OperationFault::None;
}

std::uint16_t ChipOperations::ReadSignature() {
    PowerOn(pc::Tr("Cteni signatury"));
    step_.SetStepText(pc::Fill(pc::Tr("Inicializuji ridici sekvenci ({1})"), 1));
    Show(0, kPowered, kRstHighProgHigh);
    FastWait(fastTiming_.dataValid);
    chipSignature_ = static_cast<std::uint16_t>(ReadDataByte() * 256);
    step_.SetStepText(pc::Fill(pc::Tr("Inicializuji ridici sekvenci ({1})"), 2));
    Show(0, kSignatureNext, kRstHighProgHigh);
    step_.SetStepText(pc::Fill(pc::Tr("Inicializuji ridici sekvenci ({1})"), 3));
    Show(0, kPowered, kRstHighProgHigh);
    FastWait(fastTiming_.dataValid);
    chipSignature_ = static_cast<std::uint16_t>(chipSignature_ | ReadDataByte());
    PowerOff();
    return chipSignature_;
}

void ChipOperations::ReadChip() {
    PowerOn(pc::Tr("Cteni dat"));
    const char* const reading = pc::Tr("Cteni z adresy: {1}");
    for (unsigned i = 0; i <= settings_.LastAddress; ++i) {
        const auto address = static_cast<std::uint16_t>(i);
        if (Stopped(address)) {
            break;
        }
        Progress(address);
        step_.SetStepText(pc::Fill(reading, FormatAddress(address)));
        Show(0, kReadCode, kRstHighProgHigh);
        FastWait(fastTiming_.dataValid);
        work_.WorkBuffer[i] = ReadDataByte();
        SteppingText(pc::TrMark("Presun na nasledujici adresu"));
        Show(0, kReadCodeNext, kRstHighProgHigh);
    }
    PowerOff();
}

std::uint16_t ChipOperations::CompareChip(std::string_view title, bool blank) {
    errorCount_ = 0;
    PowerOn(title);
    const char* const checking = pc::Tr("Kontroluji adresu: {1}");
    for (unsigned i = 0; i <= settings_.LastAddress; ++i) {
        const auto address = static_cast<std::uint16_t>(i);
        if (Stopped(address)) {
            break;
        }
        Progress(address);
        step_.SetStepText(pc::Fill(checking, FormatAddress(address)));
        Show(0, kReadCode, kRstHighProgHigh);
        FastWait(fastTiming_.dataValid);
        const std::uint8_t expected = blank ? 0xFF : work_.WorkBuffer[i];
        if (const std::uint8_t chip = ReadDataByte(); chip != expected) {
            ++errorCount_;
            if (progress_ != nullptr) {
                progress_->ByteDiffers(address, chip, expected);
            }
        }
        SteppingText(pc::TrMark("Nastavuji dalsi adresu"));
        Show(0, kReadCodeNext, kRstHighProgHigh);
    }
    PowerOff();
    return errorCount_;
}

std::uint16_t ChipOperations::BlankCheck() {
    return CompareChip(pc::Tr("Kontrola vymazani"), true);
}

std::uint16_t ChipOperations::VerifyChip() {
    return CompareChip(pc::Tr("Kontrola shodnosti obsahu"), false);
}

void ChipOperations::WriteChip() {
    PowerOn(pc::Tr("Zapis dat"));
    if (fastMode_) {
        WriteChipFast();
        PowerOff();
        return;
    }
    const char* const writing = pc::Tr("Zapisuji na adresu: {1}");
    for (unsigned i = 0; i <= settings_.LastAddress; ++i) {
        const auto address = static_cast<std::uint16_t>(i);
        if (Stopped(address)) {
            break;
        }
        Progress(address);
        step_.SetStepText(pc::Fill(writing, FormatAddress(address)));
        const std::uint8_t d = work_.WorkBuffer[i];
        if (settings_.StepMode == data::kStepModeSafe) {
            // RST stays at 5 V: the pulse is walked through but nothing is programmed.
            Show(d, kWriteCode, kRstHighProgHigh);
            Show(d, kWriteCode, kRstHigh);
            Show(d, kWriteCode, kRstHighProgHigh);
            Show(d, kWriteCodeNext, kRstHighProgHigh);
        } else {
            // The first byte reaches P1 only as this transfer ends, when the latch comes on;
            // every later one as its transfer begins.
            const bool reachesP1Now = (link_.State().ControlByte & wiring::kLatchOff) != 0;
            Show(d, kWriteCode, kVppProgHigh);
            if (step_.MaySend()) {
                if (reachesP1Now) {
                    link_.Delay(kDataSetUp);
                }
                {
                    const pc::TimedStretch pulse = link_.Timed();
                    Send(d, kWriteCode, kVppProgLow);
                    link_.Delay(kTransferPause);
                    Send(d, kWriteCode, kVppProgHigh);
                    WriteCycleBegins();
                }
                ListPulse(d, kWriteCode);
            }
            Show(d, kWriteCodeNext, kVppProgHigh);
        }
        // Nothing was sent after a cancel, so there is nothing to wait for but the byte written
        // before it, which the power-down waits for.
        if (step_.MaySend()) {
            link_.WaitMillis(2);
            if (!WaitWriteCycle(kReadyPollMicros)) {
                break;
            }
        }
    }
    PowerOff();
}

// The datasheet's order: the write mode and the first byte at 5 V, then 12 V; each byte on
// P1, its pulse, RDY/BSY polled from right after it, then the address step; 12 V off at the end.
void ChipOperations::WriteChipFast() {
    step_.SetStepText(pc::Tr("Pripravuji zapis"));
    std::uint8_t d = work_.WorkBuffer[0];
    FastVppOn(d, kWriteCode);
    const char* const writing = pc::Tr("Zapisuji na adresu: {1}");
    for (unsigned i = 0; i <= settings_.LastAddress; ++i) {
        const auto address = static_cast<std::uint16_t>(i);
        if (Stopped(address)) {
            break;
        }
        Progress(address);
        step_.SetStepText(pc::Fill(writing, FormatAddress(address)));
        d = work_.WorkBuffer[i];
        if (i > 0) {
            // XTAL1 falls: the address steps, and the latch drives the new byte.
            Show(d, kWriteCode, kVppProgHigh);
        }
        FastWait(fastTiming_.dataSetUp);
        FastPulse(d, kWriteCode);
        if (!WaitWriteCycle(fastTiming_.readyPollMicros)) {
            break;
        }
        FastWait(fastTiming_.readyToIncrement);
        Show(d, kWriteCodeNext, kVppProgHigh);
    }
    step_.SetStepText(pc::Tr("Ukoncuji zapis"));
    FastVppOff(d, kWriteCode);
}

void ChipOperations::LongPulse(std::uint8_t mode, std::string_view prepare, std::string_view pulse,
                               std::string_view finish) {
    step_.SetStepText(prepare);
    if (fastMode_) {
        FastVppOn(0, mode);
        step_.SetStepText(pulse);
        FastPulse(0, mode);
        WaitWriteCycle(fastTiming_.readyPollMicros);
        step_.SetStepText(finish);
        FastVppOff(0, mode);
        return;
    }
    if (settings_.StepMode == data::kStepModeSafe) {
        Show(0, mode, kRstHighProgHigh);
        step_.SetStepText(pulse);
        Show(0, mode, kRstHigh);
        step_.SetStepText(finish);
        Show(0, mode, kRstHighProgHigh);
        return;
    }
    Show(0, mode, kVppProgHigh);
    if (!step_.MaySend()) {
        return;
    }
    {
        const pc::TimedStretch timed = link_.Timed();
        Send(0, mode, kVppProgLow);
        link_.WaitMillis(11);
        Send(0, mode, kVppProgHigh);
        // A lock bit is written in a self-timed cycle after its pulse, which the power-down
        // then waits for; after the erase 12 V is held for tGHSL before it goes.
        if (IsLockBitMode(mode)) {
            WriteCycleBegins();
        } else {
            link_.Delay(kVppHold);
        }
    }
    ListPulse(0, mode);
}

void ChipOperations::EraseChip() {
    PowerOn(pc::Tr("Mazani procesoru"));
    LongPulse(kErase, pc::Tr("Pripravuji mazani"), pc::Tr("Mazu cip"), pc::Tr("Konec mazani"));
    PowerOff();
}

void ChipOperations::WriteLockBit1() {
    PowerOn(pc::Tr("Zakazuji dalsi programovani"));
    LongPulse(kLockBit1, pc::Tr("Pripravuji zapis"), pc::Tr("Zapisuji do ATM"),
              pc::Tr("Ukoncuji zapis"));
    PowerOff();
}

void ChipOperations::WriteLockBit2() {
    PowerOn(pc::Tr("Zakazuji dalsi cteni"));
    LongPulse(kLockBit2, pc::Tr("Pripravuji zapis"), pc::Tr("Zapisuji do ATM"),
              pc::Tr("Ukoncuji zapis"));
    PowerOff();
}

} // namespace board
