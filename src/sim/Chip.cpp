#include "sim/Chip.h"

#include <algorithm>

namespace sim {
namespace {

constexpr std::uint64_t kMicros = 1000; // nanoseconds

// The datasheet's self-timed byte write: typically 1.2 ms.
constexpr std::uint64_t kByteWriteNanos = 1200 * kMicros;
// Chip erase needs PROG low for at least 10 ms.
constexpr std::uint64_t kErasePulseNanos = 10'000 * kMicros;
// The programming characteristics of the datasheet (12-volt mode).
constexpr std::uint64_t kProgWidthMin = 1 * kMicros;     // tGLGH
constexpr std::uint64_t kProgWidthMax = 110 * kMicros;   // tGLGH
constexpr std::uint64_t kDataSetUp = 1 * kMicros;        // tDVGL
constexpr std::uint64_t kDataHold = 1 * kMicros;         // tGHDX
constexpr std::uint64_t kEnableSetUp = 1 * kMicros;      // tEHSH
constexpr std::uint64_t kVppSetUp = 10 * kMicros;        // tSHGL
constexpr std::uint64_t kVppHold = 10 * kMicros;         // tGHSL
constexpr std::uint64_t kDataValid = 1 * kMicros;        // tELQV
constexpr std::uint64_t kReadyToIncrement = 1 * kMicros; // tBHIH
constexpr std::uint64_t kIncrementHigh = 200;            // tIHIL

constexpr std::uint8_t kSignatureFirstByte = 0x1E;

bool IsProgrammingMode(std::uint8_t mode) {
    switch (static_cast<ChipMode>(mode)) {
    case ChipMode::WriteCode:
    case ChipMode::ChipErase:
    case ChipMode::LockBit1:
    case ChipMode::LockBit2:
        return true;
    default:
        return false;
    }
}

// The pulses that tGLGH and the data times apply to (the erase pulse has its own rule).
bool IsBytePulse(std::uint8_t mode) {
    return IsProgrammingMode(mode) && static_cast<ChipMode>(mode) != ChipMode::ChipErase;
}

} // namespace

Chip::Chip(const ChipModel& model, const SimOptions& faults)
    : model_(model), faults_(faults), flash_(model.bytes, 0xFF) {}

void Chip::StoreIn(std::uint8_t* flash, char* lockBits, StoredPulse* pulse) {
    storedFlash_ = flash;
    storedLockBits_ = lockBits;
    storedPulse_ = pulse;
    Store();
}

void Chip::EndStoredPulse(std::uint8_t p1) const {
    if (storedPulse_ == nullptr || !storedPulse_->underWay.exchange(false) ||
        !storedPulse_->takes) {
        return;
    }
    switch (static_cast<ChipMode>(storedPulse_->mode)) {
    case ChipMode::WriteCode:
        storedFlash_[storedPulse_->address] &= p1;
        break;
    case ChipMode::ChipErase:
        std::fill(storedFlash_, storedFlash_ + model_.bytes, std::uint8_t{0xFF});
        storedLockBits_[0] = '0';
        storedLockBits_[1] = '0';
        break;
    case ChipMode::LockBit1:
        storedLockBits_[0] = '1';
        break;
    case ChipMode::LockBit2:
        storedLockBits_[1] = '1';
        break;
    default:
        break;
    }
}

void Chip::StorePulse(bool underWay) {
    if (storedPulse_ == nullptr) {
        return;
    }
    if (underWay) {
        storedPulse_->mode = pulseMode_;
        storedPulse_->address = address_;
        switch (static_cast<ChipMode>(pulseMode_)) {
        case ChipMode::WriteCode:
            storedPulse_->takes = !lockBit1_ && !lockBit2_ && !IsWeak(address_);
            break;
        case ChipMode::ChipErase:
            storedPulse_->takes = erasePulses_ + 1 >= faults_.eraseTries;
            break;
        default:
            storedPulse_->takes = true;
            break;
        }
    }
    storedPulse_->underWay = underWay;
}

bool Chip::IsWeak(std::uint32_t address) const {
    return std::find(faults_.weakAddresses.begin(), faults_.weakAddresses.end(), address) !=
           faults_.weakAddresses.end();
}

void Chip::Store(std::uint32_t address) {
    if (storedFlash_ != nullptr) {
        storedFlash_[address] = flash_[address];
    }
}

void Chip::Store() {
    if (storedFlash_ != nullptr) {
        std::copy(flash_.begin(), flash_.end(), storedFlash_);
        storedLockBits_[0] = lockBit1_ ? '1' : '0';
        storedLockBits_[1] = lockBit2_ ? '1' : '0';
    }
}

bool Chip::IsReadMode(std::uint8_t mode) const {
    return mode == static_cast<std::uint8_t>(ChipMode::ReadCode) ||
           mode == static_cast<std::uint8_t>(ChipMode::ReadSignature);
}

bool Chip::Shorter(std::uint64_t interval, std::uint64_t required) const {
    return resolution_ == 0 ? interval < required : interval + resolution_ <= required;
}

bool Chip::Ready(std::uint64_t nanos) const {
    if (!pins_.vcc) {
        return true;
    }
    return !stuckBusy_ && nanos >= busyUntil_;
}

void Chip::ReadyObserved(std::uint64_t nanos) {
    if (pins_.vcc && !stuckBusy_ && busyUntil_ > nanos) {
        busyUntil_ = nanos;
    }
}

std::optional<std::uint8_t> Chip::DrivenP1() const {
    if (!pins_.vcc || pins_.rst != RstLevel::High || !pins_.prog || !IsReadMode(pins_.mode)) {
        return std::nullopt;
    }
    if (pins_.mode == static_cast<std::uint8_t>(ChipMode::ReadSignature)) {
        switch (address_) {
        case 0:
            return kSignatureFirstByte;
        case 1:
            return static_cast<std::uint8_t>(model_.signature & 0xFF);
        default:
            return 0xFF;
        }
    }
    // With lock bit 2 the chip no longer gives its code away.
    return lockBit2_ ? std::uint8_t{0xFF} : flash_[address_];
}

void Chip::P1Read(std::uint64_t nanos, const ViolationSink& violation) const {
    // While a byte is being written the chip gives no data; a read then is a wait for ready.
    // On a slow board the chip's output reaches the multiplexer only once it has settled.
    const std::uint64_t valid = std::max(kDataValid, faults_.settleMicros * kMicros);
    if (DrivenP1() && !Busy(nanos) && Shorter(nanos - outputSince_, valid)) {
        violation(ViolationKind::ReadBeforeDataValid,
                  "P1 was read before the chip's output on it was valid (1 us, or the board's "
                  "settling time)",
                  false);
    }
}

void Chip::Update(const ChipPins& pins, std::uint8_t p1, std::uint64_t nanos,
                  const ViolationSink& violation) {
    const ChipPins before = pins_;
    const std::optional<std::uint8_t> outputBefore = DrivenP1();
    const std::uint32_t addressBefore = address_;
    pins_ = pins;

    if (InWriteCycle(nanos) && (!pins.vcc || pins.rst == RstLevel::Low)) {
        CutWriteCycle(violation);
    }
    if (!pins.vcc) {
        PowerLost(p1, nanos);
        return;
    }
    const ChipPins from = before.vcc ? before : ChipPins{};
    if (!before.vcc) {
        modeSince_ = nanos;
        outputSince_ = nanos;
    }
    const std::uint8_t p1Before = p1_;
    if (p1 != p1_) {
        p1_ = p1;
        p1Since_ = nanos;
    }
    if (from.rst == RstLevel::Low && pins.rst != RstLevel::Low) {
        address_ = 0;
    }
    CheckTimes(from, p1, nanos, violation);
    StepAddress(from, nanos, violation);
    FollowProg(from, p1Before, nanos, violation);
    if (DrivenP1() != outputBefore || address_ != addressBefore || pins.mode != before.mode) {
        outputSince_ = nanos;
    }
}

void Chip::CutWriteCycle(const ViolationSink& violation) {
    switch (cycle_->mode) {
    case ChipMode::LockBit1:
        lockBit1_ = cycle_->lockBefore;
        break;
    case ChipMode::LockBit2:
        lockBit2_ = cycle_->lockBefore;
        break;
    default:
        flash_[cycle_->address] = cycle_->byteBefore;
        break;
    }
    cycle_.reset();
    Store();
    violation(ViolationKind::PowerOffDuringWrite,
              "power was removed before the write cycle ended; the byte or lock bit was not "
              "programmed",
              false);
}

void Chip::PowerLost(std::uint8_t p1, std::uint64_t nanos) {
    address_ = 0;
    if (pulseStart_) {
        StorePulse(false);
    }
    pulseStart_.reset();
    pulseEnd_.reset();
    busyUntil_ = 0;
    cycle_.reset();
    stuckBusy_ = false;
    modeUnderVpp_ = false;
    wrote_ = false;
    p1_ = p1;
    p1Since_ = nanos;
}

void Chip::StepAddress(const ChipPins& before, std::uint64_t nanos,
                       const ViolationSink& violation) {
    const ChipPins& pins = pins_;
    // An XTAL1 pulse advances the counter when it completes, on its falling edge.
    if (before.xtal1 && !pins.xtal1 && pins.rst != RstLevel::Low) {
        if (Busy(nanos)) {
            violation(ViolationKind::AddressStepWhileBusy,
                      "the address counter stepped while a byte was being written", false);
        } else if (wrote_ && !stuckBusy_ && Shorter(nanos - busyUntil_, kReadyToIncrement)) {
            violation(ViolationKind::IncrementTooSoon,
                      "the address counter stepped less than 1 us after RDY/BSY went high", false);
        }
        if (Shorter(nanos - xtalSince_, kIncrementHigh)) {
            violation(ViolationKind::ShortIncrementClock, "XTAL1 was high for less than 200 ns",
                      false);
        }
        address_ = static_cast<std::uint32_t>((address_ + 1) % model_.bytes);
    }
    if (pins.xtal1 && !before.xtal1) {
        xtalSince_ = nanos;
    }
}

void Chip::FollowProg(const ChipPins& before, std::uint8_t p1Before, std::uint64_t nanos,
                      const ViolationSink& violation) {
    const ChipPins& pins = pins_;
    if (before.prog && !pins.prog && pins.rst == RstLevel::Vpp) {
        if (IsReadMode(pins.mode)) {
            violation(ViolationKind::ProgPulseInReadMode,
                      "PROG pulsed at 12 V while a read mode was selected", false);
        } else if (!IsProgrammingMode(pins.mode)) {
            violation(ViolationKind::ProgPulseInNoMode,
                      "PROG pulsed at 12 V with mode pins that select no mode", false);
        } else {
            if (Busy(nanos)) {
                violation(ViolationKind::WriteWhileBusy,
                          "a programming pulse came while a byte was still being written", false);
            }
            if (Shorter(nanos - vppSince_, kVppSetUp)) {
                violation(ViolationKind::VppSetUp,
                          "PROG fell less than 10 us after 12 V reached RST/VPP", false);
            }
            if (static_cast<ChipMode>(pins.mode) == ChipMode::WriteCode &&
                Shorter(nanos - p1Since_, kDataSetUp)) {
                violation(ViolationKind::DataSetUp,
                          "the data on P1 changed less than 1 us before PROG fell", modeUnderVpp_);
            }
            pulseStart_ = nanos;
            pulseMode_ = pins.mode;
            StorePulse(true);
        }
    }
    // PROG rising ends it; a pulse whose 12 V or mode went away meanwhile does nothing.
    if (pulseStart_ && pins.prog) {
        if (pins.rst == RstLevel::Vpp && pins.mode == pulseMode_) {
            EndPulse(p1Before, nanos, violation);
        }
        pulseStart_.reset();
        StorePulse(false);
        modeUnderVpp_ = false;
    }
}

void Chip::CheckTimes(const ChipPins& before, std::uint8_t p1, std::uint64_t nanos,
                      const ViolationSink& violation) {
    const ChipPins& pins = pins_;
    const bool vppBefore = before.vcc && before.rst == RstLevel::Vpp;
    const bool vpp = pins.rst == RstLevel::Vpp;

    if (pins.mode != before.mode) {
        if (vpp && vppBefore && IsProgrammingMode(pins.mode)) {
            modeUnderVpp_ = true;
            violation(ViolationKind::ModeSelectedUnderVpp,
                      "a programming mode was selected with 12 V already on RST/VPP", true);
        } else if (vpp && vppBefore && IsProgrammingMode(before.mode)) {
            violation(ViolationKind::ModeChangedUnderVpp,
                      "the mode pins left a programming mode with 12 V still on RST/VPP", false);
        }
        modeSince_ = nanos;
    }
    if (vpp && !vppBefore) {
        vppSince_ = nanos;
        if (IsProgrammingMode(pins.mode) && Shorter(nanos - modeSince_, kEnableSetUp)) {
            violation(ViolationKind::EnableSetUp,
                      "12 V reached RST/VPP less than 1 us after the mode pins were set", false);
        }
        if (IsProgrammingMode(pins.mode) && before.vcc && !before.prog && !pins.prog) {
            violation(ViolationKind::VppSetUp, "12 V reached RST/VPP after PROG had fallen", false);
        }
    }
    if (!vpp && vppBefore) {
        if (pulseStart_) {
            violation(ViolationKind::VppHold, "12 V left RST/VPP during a programming pulse",
                      false);
        } else if (pulseEnd_ && Shorter(nanos - *pulseEnd_, kVppHold)) {
            violation(ViolationKind::VppHold, "12 V left RST/VPP less than 10 us after PROG rose",
                      false);
        }
    }
    if (pulseEnd_ && p1 != pulseData_ && Shorter(nanos - *pulseEnd_, kDataHold)) {
        violation(ViolationKind::DataHold, "the data on P1 changed less than 1 us after PROG rose",
                  false);
        pulseData_ = p1; // once per change
    }
}

void Chip::EndPulse(std::uint8_t p1, std::uint64_t nanos, const ViolationSink& violation) {
    // p1 is the data that stood during the pulse.
    const std::uint64_t width = nanos - *pulseStart_;
    // 12 V is held after every pulse, the erase's too.
    pulseEnd_ = nanos;
    pulseData_ = p1;
    if (IsBytePulse(pulseMode_)) {
        if (p1 != p1_) {
            violation(ViolationKind::DataHold, "the data on P1 changed as PROG rose", false);
        }
        if (Shorter(width, kProgWidthMin)) {
            violation(ViolationKind::ShortWritePulse,
                      "the programming pulse was shorter than 1 us; nothing was programmed", false);
            return;
        }
        if (width > kProgWidthMax + resolution_) {
            violation(ViolationKind::LongWritePulse,
                      "the programming pulse was longer than the datasheet's 110 us", true);
        }
    }
    switch (static_cast<ChipMode>(pulseMode_)) {
    case ChipMode::WriteCode: {
        StartWriteCycle(ChipMode::WriteCode, flash_[address_], nanos);
        if (!lockBit1_ && !lockBit2_ && !IsWeak(address_)) {
            // Programming can only clear bits.
            const auto programmed = static_cast<std::uint8_t>(flash_[address_] & p1);
            changed_ = changed_ || programmed != flash_[address_];
            flash_[address_] = programmed;
            Store(address_);
        }
        stuckBusy_ = faults_.neverReady;
        wrote_ = true;
        break;
    }
    case ChipMode::ChipErase:
        if (width < kErasePulseNanos) {
            violation(ViolationKind::ShortErasePulse,
                      "the erase pulse was shorter than 10 ms; the chip was not erased", false);
            break;
        }
        if (++erasePulses_ < faults_.eraseTries) {
            break;
        }
        erasePulses_ = 0;
        std::fill(flash_.begin(), flash_.end(), std::uint8_t{0xFF});
        lockBit1_ = false;
        lockBit2_ = false;
        changed_ = true;
        Store();
        break;
    case ChipMode::LockBit1:
        // A lock bit is written in a self-timed cycle too; a cut one leaves it as it was.
        StartWriteCycle(ChipMode::LockBit1, 0, nanos);
        changed_ = changed_ || !lockBit1_;
        lockBit1_ = true;
        Store();
        break;
    case ChipMode::LockBit2:
        StartWriteCycle(ChipMode::LockBit2, 0, nanos);
        changed_ = changed_ || !lockBit2_;
        lockBit2_ = true;
        Store();
        break;
    default:
        break;
    }
}

void Chip::StartWriteCycle(ChipMode mode, std::uint8_t byteBefore, std::uint64_t nanos) {
    const bool lockBefore = mode == ChipMode::LockBit1 ? lockBit1_ : lockBit2_;
    cycle_ = WriteCycle{mode, address_, byteBefore, lockBefore};
    busyUntil_ = nanos + kByteWriteNanos;
}

} // namespace sim
