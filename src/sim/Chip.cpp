#include "sim/Chip.h"

#include <algorithm>

namespace sim {
namespace {

// The datasheet's self-timed byte write: typically 1.2 ms.
constexpr std::uint64_t kByteWriteMicros = 1200;
// Chip erase needs PROG low for at least 10 ms.
constexpr std::uint64_t kErasePulseMicros = 10'000;
// A byte or lock-bit pulse has a 1 us minimum, but PROG is switched by one port write and back
// by a later one, and a PC's I/O bus takes about that long per write: no pulse the board can
// make is shorter. Here port writes take no time, so back-to-back writes read as a width of 0
// and are taken as the shortest real pulse rather than refused.

constexpr std::uint8_t kSignatureFirstByte = 0x1E;

} // namespace

Chip::Chip(const ChipModel& model, const SimOptions& faults)
    : model_(model), faults_(faults), flash_(model.size, 0xFF) {}

bool Chip::IsReadMode(std::uint8_t mode) const {
    return mode == static_cast<std::uint8_t>(ChipMode::ReadCode) ||
           mode == static_cast<std::uint8_t>(ChipMode::ReadSignature);
}

bool Chip::Ready(std::uint64_t micros) const {
    if (!pins_.vcc) {
        return true;
    }
    return !stuckBusy_ && micros >= busyUntil_;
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

void Chip::Update(const ChipPins& pins, std::uint8_t p1, std::uint64_t micros,
                  const ViolationSink& violation) {
    const ChipPins before = pins_;
    pins_ = pins;

    if (!pins.vcc) {
        // Unpowered: the chip forgets everything but its flash and lock bits.
        address_ = 0;
        pulseStart_.reset();
        busyUntil_ = 0;
        stuckBusy_ = false;
        return;
    }
    const bool poweredBefore = before.vcc;

    // RST rising resets the address counter.
    if ((!poweredBefore || before.rst == RstLevel::Low) && pins.rst != RstLevel::Low) {
        address_ = 0;
    }

    // An XTAL1 pulse advances the counter when it completes, on its falling edge.
    if (poweredBefore && before.xtal1 && !pins.xtal1 && pins.rst != RstLevel::Low) {
        if (Busy(micros)) {
            violation(ViolationKind::AddressStepWhileBusy,
                      "the address counter stepped while a byte was being written");
        }
        address_ = static_cast<std::uint32_t>((address_ + 1) % model_.size);
    }

    // PROG falling at 12 V starts a pulse.
    if (poweredBefore && before.prog && !pins.prog && pins.rst == RstLevel::Vpp) {
        const auto mode = static_cast<ChipMode>(pins.mode);
        if (IsReadMode(pins.mode)) {
            violation(ViolationKind::ProgPulseInReadMode,
                      "PROG pulsed at 12 V while a read mode was selected");
        } else if (mode != ChipMode::WriteCode && mode != ChipMode::ChipErase &&
                   mode != ChipMode::LockBit1 && mode != ChipMode::LockBit2) {
            violation(ViolationKind::ProgPulseInNoMode,
                      "PROG pulsed at 12 V with mode pins that select no mode");
        } else {
            if (Busy(micros)) {
                violation(ViolationKind::WriteWhileBusy,
                          "a programming pulse came while a byte was still being written");
            }
            pulseStart_ = micros;
            pulseMode_ = pins.mode;
        }
    }
    // PROG rising ends it; a pulse whose 12 V or mode went away meanwhile does nothing.
    if (pulseStart_ && pins.prog) {
        if (pins.rst == RstLevel::Vpp && pins.mode == pulseMode_) {
            EndPulse(p1, micros, violation);
        }
        pulseStart_.reset();
    }
}

void Chip::EndPulse(std::uint8_t p1, std::uint64_t micros, const ViolationSink& violation) {
    const std::uint64_t width = micros - *pulseStart_;
    switch (static_cast<ChipMode>(pulseMode_)) {
    case ChipMode::WriteCode: {
        const bool weak = std::find(faults_.weakAddresses.begin(), faults_.weakAddresses.end(),
                                    address_) != faults_.weakAddresses.end();
        if (!lockBit1_ && !lockBit2_ && !weak) {
            // Programming can only clear bits.
            const auto programmed = static_cast<std::uint8_t>(flash_[address_] & p1);
            changed_ = changed_ || programmed != flash_[address_];
            flash_[address_] = programmed;
        }
        busyUntil_ = micros + kByteWriteMicros;
        stuckBusy_ = faults_.neverReady;
        break;
    }
    case ChipMode::ChipErase:
        if (width < kErasePulseMicros) {
            violation(ViolationKind::ShortErasePulse,
                      "the erase pulse was shorter than 10 ms; the chip was not erased");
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
        break;
    case ChipMode::LockBit1:
        changed_ = changed_ || !lockBit1_;
        lockBit1_ = true;
        break;
    case ChipMode::LockBit2:
        changed_ = changed_ || !lockBit2_;
        lockBit2_ = true;
        break;
    default:
        break;
    }
}

} // namespace sim
