#include "sim/SimBoard.h"

#include "pc/ports/ParallelPort.h"

namespace sim {
namespace {

// Offset of the address from the port base it belongs to, or -1 for no port.
int RegisterOf(std::uint16_t address) {
    for (const std::uint16_t base : pc::kParallelPortBases) {
        if (address >= base && address <= base + 2) {
            return address - base;
        }
    }
    return -1;
}

// Lines nobody drives read high (the port's pull-ups; BUSY is read inverted).
constexpr std::uint8_t kStatusOpen = 0x7F;
// Status bits 2-0 are not wired and read 1.
constexpr std::uint8_t kStatusUnused = 0x07;

bool Bit(std::uint8_t value, int bit) {
    return ((value >> bit) & 1) != 0;
}

} // namespace

const char* KindName(ViolationKind kind) {
    switch (kind) {
    case ViolationKind::ProgPulseInReadMode:
        return "ProgPulseInReadMode";
    case ViolationKind::ProgPulseInNoMode:
        return "ProgPulseInNoMode";
    case ViolationKind::TwelveVoltsWithoutVcc:
        return "TwelveVoltsWithoutVcc";
    case ViolationKind::VccOffUnderTwelveVolts:
        return "VccOffUnderTwelveVolts";
    case ViolationKind::BusConflict:
        return "BusConflict";
    case ViolationKind::WriteWhileBusy:
        return "WriteWhileBusy";
    case ViolationKind::AddressStepWhileBusy:
        return "AddressStepWhileBusy";
    case ViolationKind::ShortErasePulse:
        return "ShortErasePulse";
    case ViolationKind::PowerOffDuringWrite:
        return "PowerOffDuringWrite";
    case ViolationKind::ModeChangedUnderVpp:
        return "ModeChangedUnderVpp";
    case ViolationKind::ShortWritePulse:
        return "ShortWritePulse";
    case ViolationKind::DataSetUp:
        return "DataSetUp";
    case ViolationKind::DataHold:
        return "DataHold";
    case ViolationKind::EnableSetUp:
        return "EnableSetUp";
    case ViolationKind::VppSetUp:
        return "VppSetUp";
    case ViolationKind::VppHold:
        return "VppHold";
    case ViolationKind::IncrementTooSoon:
        return "IncrementTooSoon";
    case ViolationKind::ShortIncrementClock:
        return "ShortIncrementClock";
    case ViolationKind::ReadBeforeDataValid:
        return "ReadBeforeDataValid";
    case ViolationKind::LongWritePulse:
        return "LongWritePulse";
    case ViolationKind::ModeSelectedUnderVpp:
        return "ModeSelectedUnderVpp";
    }
    return "?";
}

SimBoard::SimBoard(pc::Clock& clock, const SimOptions& options, std::string chipFile,
                   ChipFile::Report report)
    : clock_(clock), options_(options) {
    if (options_.chip == nullptr || options_.boardAbsent) {
        return;
    }
    chip_ = std::make_unique<Chip>(*options_.chip, options_);
    if (!chipFile.empty()) {
        file_ = std::make_unique<ChipFile>(std::move(chipFile), *options_.chip, std::move(report));
        refusal_ = file_->Claim(clock_);
        file_->Load(*chip_);
    }
}

std::string SimBoard::PortFailure(std::uint16_t) {
    return refusal_;
}

SimBoard::~SimBoard() {
    SaveChip();
}

void SimBoard::SaveChip() {
    if (chip_ && file_ && chip_->Changed()) {
        if (file_->Save(*chip_).Succeeded()) {
            chip_->ClearChanged();
        }
    }
}

ChipPins SimBoard::Pins() const {
    ChipPins pins;
    pins.vcc = Bit(controlLatch_, 7);
    pins.xtal1 = Bit(controlLatch_, 6);
    pins.mode = controlLatch_ & 0x0F;
    pins.prog = chipProg_;
    pins.rst = chipRst_;
    return pins;
}

RstLevel SimBoard::SwitchedRst() const {
    // INIT (bit 2, not inverted) low switches 12 V on; SELECT IN (bit 3, inverted) low
    // switches 5 V on.
    const bool twelveVolts = !Bit(controlRegister_, 2);
    const bool fiveVolts = Bit(controlRegister_, 3);
    return twelveVolts ? RstLevel::Vpp : fiveVolts ? RstLevel::High : RstLevel::Low;
}

void SimBoard::FollowPortPins(std::uint64_t nanos) {
    // AUTOFEED (register bit 1, inverted) is P3.2: driven low at once, pulled up slowly.
    const bool prog = !Bit(controlRegister_, 1);
    if (!prog) {
        chipProg_ = false;
        progRise_.reset();
    } else if (!chipProg_ && !progRise_) {
        if (options_.progRiseMicros == 0) {
            chipProg_ = true;
        } else {
            progRise_ = nanos + std::uint64_t{options_.progRiseMicros} * 1000;
        }
    }
    // 12 V comes and goes through the board's transistors; 5 V and 0 V at once otherwise.
    const RstLevel wanted = SwitchedRst();
    const RstLevel coming = rstChange_ ? rstChange_->level : chipRst_;
    if (wanted == coming) {
        return;
    }
    if (wanted == chipRst_) {
        rstChange_.reset();
    } else if (options_.vppRiseMicros == 0 ||
               (chipRst_ != RstLevel::Vpp && wanted != RstLevel::Vpp)) {
        chipRst_ = wanted;
        rstChange_.reset();
    } else if (rstChange_ && rstChange_->level != RstLevel::Vpp && wanted != RstLevel::Vpp) {
        rstChange_->level = wanted; // 12 V is still on its way out
    } else {
        rstChange_ =
            LateChange<RstLevel>{wanted, nanos + std::uint64_t{options_.vppRiseMicros} * 1000};
    }
}

void SimBoard::CatchUp(std::uint64_t nanos) {
    for (;;) {
        const bool prog =
            progRise_ && *progRise_ <= nanos && (!rstChange_ || *progRise_ <= rstChange_->due);
        const bool rst = !prog && rstChange_ && rstChange_->due <= nanos;
        if (!prog && !rst) {
            return;
        }
        std::uint64_t at = 0;
        if (prog) {
            at = *progRise_;
            chipProg_ = true;
            progRise_.reset();
        } else {
            at = rstChange_->due;
            chipRst_ = rstChange_->level;
            rstChange_.reset();
        }
        const bool vcc = Bit(controlLatch_, 7);
        LinesChanged(at, vcc);
    }
}

std::uint8_t SimBoard::P1() const {
    std::uint8_t level = 0xFF; // P1's pull-ups
    if (LatchDrives()) {
        level &= dataLatch_;
    }
    if (chip_) {
        if (const auto driven = chip_->DrivenP1()) {
            level &= *driven; // a low output wins a fight
        }
    }
    return level;
}

void SimBoard::Record(ViolationKind kind, const char* text, bool note) {
    (note ? notes_ : violations_)
        .push_back({kind, eventNanos_ / 1000, chip_ ? chip_->AddressCounter() : 0, text});
}

void SimBoard::ReadyObserved() {
    CatchUp(clock_.MonotonicNanos());
    if (chip_) {
        chip_->ReadyObserved(clock_.MonotonicNanos());
    }
}

void SimBoard::SetTimeResolution(std::uint64_t nanos) {
    if (chip_) {
        chip_->SetTimeResolution(nanos);
    }
}

std::string SimBoard::ViolationsText() const {
    return ListText(violations_);
}

std::string SimBoard::NotesText() const {
    return ListText(notes_);
}

std::string SimBoard::ListText(const std::vector<Violation>& list) {
    std::string text;
    for (const Violation& v : list) {
        text += std::to_string(v.micros) + " us, address " + std::to_string(v.address) + ": " +
                KindName(v.kind) + " (" + v.text + ")\n";
    }
    return text;
}

Chip::ViolationSink SimBoard::Sink() {
    return [this](ViolationKind kind, const char* text, bool note) { Record(kind, text, note); };
}

bool SimBoard::Idle() const {
    // As the port's switches leave it: a slow 12 V on its way out counts as gone.
    return !Bit(controlLatch_, 7) && SwitchedRst() == RstLevel::Low && !LatchDrives();
}

void SimBoard::ControlWritten(std::uint8_t value) {
    const bool strobeBefore = !Bit(controlRegister_, 0);
    const bool vccBefore = Bit(controlLatch_, 7);
    controlRegister_ = value;
    const bool strobe = !Bit(controlRegister_, 0);
    if (strobeBefore && !strobe) {
        dataLatch_ = dataRegister_;
    } else if (!strobeBefore && strobe) {
        controlLatch_ = dataRegister_;
    }
    const std::uint64_t now = clock_.MonotonicNanos();
    FollowPortPins(now);
    LinesChanged(now, vccBefore);
}

void SimBoard::LinesChanged(std::uint64_t nanos, bool vccBefore) {
    eventNanos_ = nanos;
    const ChipPins pins = Pins();

    // 12 V on RST/VPP is only allowed while the chip is supplied.
    const bool unsupplied12V = pins.rst == RstLevel::Vpp && !pins.vcc;
    if (unsupplied12V && !twelveVoltsWithoutVcc_) {
        if (vccBefore) {
            Record(ViolationKind::VccOffUnderTwelveVolts,
                   "VCC was switched off with 12 V on RST/VPP", false);
        } else {
            Record(ViolationKind::TwelveVoltsWithoutVcc, "12 V reached RST/VPP without VCC", false);
        }
    }
    twelveVoltsWithoutVcc_ = unsupplied12V;

    if (chip_) {
        const std::optional<std::uint8_t> outputBefore = chip_->DrivenP1();
        chip_->Update(pins, P1(), nanos, Sink());
        // Both drivers on P1, at any moment: inside a transfer too, where the port's lines
        // (P3.2, RST) change before the board's control register follows, so P3.2 rising while
        // the latch still drives makes the chip fight the latch until STROBE rises.
        const bool conflict = LatchDrives() && chip_->DrivenP1().has_value();
        if (conflict && !conflict_) {
            Record(ViolationKind::BusConflict, "the data latch and the chip both drove P1", false);
        }
        conflict_ = conflict;
        // The chip's new output takes the board's settling time to reach the multiplexer.
        if (options_.settleMicros > 0 && chip_->DrivenP1() != outputBefore) {
            if (nanos >= settledAt_) {
                heldP1_ = lastP1_;
            }
            settledAt_ = nanos + std::uint64_t{options_.settleMicros} * 1000;
        }
        if (vccBefore && !pins.vcc) {
            SaveChip();
        }
    }
    lastP1_ = P1();
}

void SimBoard::Out(std::uint16_t address, std::uint8_t value) {
    if (options_.boardAbsent || !refusal_.empty()) {
        return;
    }
    CatchUp(clock_.MonotonicNanos());
    switch (RegisterOf(address)) {
    case 0:
        dataRegister_ = value;
        break;
    case 2:
        ControlWritten(value);
        break;
    default:
        break;
    }
}

std::uint8_t SimBoard::Status() {
    if (options_.boardAbsent) {
        return kStatusOpen;
    }
    const std::uint64_t now = clock_.MonotonicNanos();
    CatchUp(now);
    eventNanos_ = now;
    const std::uint8_t p1 = now < settledAt_ ? heldP1_ : P1();
    const bool upperHalf = !options_.muxStuck && Bit(controlLatch_, 4);
    const std::uint8_t half = upperHalf ? static_cast<std::uint8_t>(p1 >> 4) : (p1 & 0x0F);
    if (chip_) {
        chip_->P1Read(now, Sink());
    }
    const bool ready = !chip_ || chip_->Ready(now);
    std::uint8_t status = kStatusUnused;
    status |= Bit(half, 3) ? 0x40 : 0; // ACK
    status |= Bit(half, 2) ? 0 : 0x80; // BUSY, inverted by the port
    status |= Bit(half, 1) ? 0x20 : 0; // PAPER END
    status |= Bit(half, 0) ? 0x10 : 0; // SELECT
    status |= ready ? 0x08 : 0;        // ERROR carries RDY/BSY
    return status;
}

std::uint8_t SimBoard::In(std::uint16_t address) {
    switch (RegisterOf(address)) {
    case 0:
        return dataRegister_;
    case 1:
        return Status();
    case 2:
        return controlRegister_;
    default:
        return 0xFF;
    }
}

} // namespace sim
