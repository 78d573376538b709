#pragma once
// The AT89Cx051 in its parallel programming mode, seen from its pins: supply, RST/VPP level,
// PROG (P3.2), XTAL1, the mode pins P3.3, P3.4, P3.5, P3.7, data port P1 and RDY/BSY (P3.1).
#include "sim/SimOptions.h"
#include "sim/Violation.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace sim {

enum class RstLevel { Low, High, Vpp }; // 0 V, 5 V, 12 V

struct ChipPins {
    bool vcc = false;
    RstLevel rst = RstLevel::Low;
    bool prog = false; // P3.2 level
    bool xtal1 = false;
    std::uint8_t mode = 0; // P3.3 in bit 0, P3.4 bit 1, P3.5 bit 2, P3.7 bit 3
};

// The mode pin patterns of the datasheet's programming table.
enum class ChipMode : std::uint8_t {
    ReadSignature = 0x0,
    LockBit2 = 0x3,
    ChipErase = 0x1,
    ReadCode = 0xC,
    WriteCode = 0xE,
    LockBit1 = 0xF,
};

// A programming pulse under way, as the chip keeps it beside its stored flash: what the pulse
// will do when PROG rises.
struct StoredPulse {
    std::atomic<bool> underWay{false};
    std::uint8_t mode = 0;
    std::uint32_t address = 0;
    bool takes = false; // the chip will take it (not locked, not a weak byte, the erase due)
};

class Chip {
public:
    // A violation, or with `note` a note (see Violation.h).
    using ViolationSink = std::function<void(ViolationKind, const char* text, bool note)>;

    Chip(const ChipModel& model, const SimOptions& faults);

    // How precisely the times of the pin changes are known (0: exactly). A time is then found
    // too short only when it is so however the changes lay within their resolution: a port
    // trace, stamped in whole microseconds, proves a 1 us time broken only when both changes
    // fall within one microsecond.
    void SetTimeResolution(std::uint64_t nanos) { resolution_ = nanos; }

    // The pins change to `pins` at `nanos`; p1 is the level on P1 the chip sees.
    void Update(const ChipPins& pins, std::uint8_t p1, std::uint64_t nanos,
                const ViolationSink& violation);
    // P1 is read at `nanos`: the chip's data must have settled.
    void P1Read(std::uint64_t nanos, const ViolationSink& violation) const;

    // A record of a run (a port trace) shows this chip ready at `nanos`: a byte write under way
    // ended by then. A replay follows the chip's recorded answers, since a trace's time stamps
    // can come late by whatever delayed the program between an access and its stamp.
    void ReadyObserved(std::uint64_t nanos);

    // The byte the chip drives onto P1, if it drives it now.
    std::optional<std::uint8_t> DrivenP1() const;
    // RDY/BSY as the chip drives it: false while a byte is being written.
    bool Ready(std::uint64_t nanos) const;
    bool Busy(std::uint64_t nanos) const { return pins_.vcc && !Ready(nanos); }

    const ChipModel& Model() const { return model_; }
    std::vector<std::uint8_t>& Flash() { return flash_; }
    const std::vector<std::uint8_t>& Flash() const { return flash_; }
    bool LockBit1() const { return lockBit1_; }
    bool LockBit2() const { return lockBit2_; }
    void SetLockBits(bool lockBit1, bool lockBit2) {
        lockBit1_ = lockBit1;
        lockBit2_ = lockBit2;
        Store();
    }
    // From now on every change of the flash and the lock bits is written through to `flash`
    // (the chip's size of bytes) and to `lockBits` ('0' or '1' for lock bit 1, then lock bit
    // 2), starting with the chip as it is: memory that outlives the process (a shared mapping
    // of the chip's file), so that a run killed at any point leaves exactly what was written.
    // `pulse` is kept current with the programming pulse under way.
    void StoreIn(std::uint8_t* flash, char* lockBits, StoredPulse* pulse);
    // For a process that outlives the run and ends its pulse (PROG rises, with `p1` on P1): the
    // pulse's effect on the stored flash and lock bits, as the chip would have taken it. Reads
    // and writes only the store.
    void EndStoredPulse(std::uint8_t p1) const;
    std::uint32_t AddressCounter() const { return address_; }
    // True when flash or lock bits changed since the last call to ClearChanged.
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }

private:
    // A byte or lock bit whose self-timed write cycle is under way, and what it replaced.
    struct WriteCycle {
        ChipMode mode;
        std::uint32_t address;
        std::uint8_t byteBefore;
        bool lockBefore;
    };
    // The write cycle under way at `nanos`, if any.
    bool InWriteCycle(std::uint64_t nanos) const { return cycle_ && nanos < busyUntil_; }
    // Power removed while a write cycle runs: what it was writing stays unprogrammed.
    void CutWriteCycle(const ViolationSink& violation);
    // Unpowered: the chip forgets everything but its flash and lock bits.
    void PowerLost(std::uint8_t p1, std::uint64_t nanos);
    // RST rising resets the counter; a completed XTAL1 pulse advances it.
    void StepAddress(const ChipPins& before, std::uint64_t nanos, const ViolationSink& violation);
    // PROG falling at 12 V in a programming mode starts a pulse, PROG rising ends it.
    void FollowProg(const ChipPins& before, std::uint8_t p1Before, std::uint64_t nanos,
                    const ViolationSink& violation);
    void CheckTimes(const ChipPins& before, std::uint8_t p1, std::uint64_t nanos,
                    const ViolationSink& violation);
    void EndPulse(std::uint8_t p1, std::uint64_t nanos, const ViolationSink& violation);
    // Starts the self-timed write cycle of a byte or lock bit that ended its pulse at `nanos`.
    void StartWriteCycle(ChipMode mode, std::uint8_t byteBefore, std::uint64_t nanos);
    bool IsReadMode(std::uint8_t mode) const;
    // Writes the flash and the lock bits through to the store, if there is one.
    void Store(std::uint32_t address);
    void Store();
    // Notes the pulse that began (or that none is under way) in the store.
    void StorePulse(bool underWay);
    bool IsWeak(std::uint32_t address) const;
    // True when `interval` is shorter than `required` wherever within the resolution the two
    // changes lay.
    bool Shorter(std::uint64_t interval, std::uint64_t required) const;

    const ChipModel& model_;
    SimOptions faults_;
    std::vector<std::uint8_t> flash_;
    bool lockBit1_ = false;
    bool lockBit2_ = false;
    std::uint32_t address_ = 0;
    ChipPins pins_;
    std::uint64_t resolution_ = 0;
    // The programming pulse under way: when it began and in which mode, at 12 V.
    std::optional<std::uint64_t> pulseStart_;
    std::uint8_t pulseMode_ = 0;
    // The end of the last pulse and the data it took, for the hold times.
    std::optional<std::uint64_t> pulseEnd_;
    std::uint8_t pulseData_ = 0xFF;
    // Since when P1, the mode pins, 12 V (while on) and XTAL1 (while high) have been as they
    // are, and the chip's output on P1 (its level, the address and the mode it comes from).
    std::uint8_t p1_ = 0xFF;
    std::uint64_t p1Since_ = 0;
    std::uint64_t modeSince_ = 0;
    std::uint64_t vppSince_ = 0;
    std::uint64_t xtalSince_ = 0;
    std::uint64_t outputSince_ = 0;
    // A programming mode was selected under 12 V: the set-up times of its pulse are notes.
    bool modeUnderVpp_ = false;
    bool wrote_ = false;          // a byte was written since the power-up: tBHIH applies
    std::uint64_t busyUntil_ = 0; // the end of the last write cycle
    std::optional<WriteCycle> cycle_;
    bool stuckBusy_ = false;
    unsigned erasePulses_ = 0;
    bool changed_ = false;
    std::uint8_t* storedFlash_ = nullptr;
    char* storedLockBits_ = nullptr;
    StoredPulse* storedPulse_ = nullptr;
};

} // namespace sim
