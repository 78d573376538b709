#pragma once
// The AT89Cx051 in its parallel programming mode, seen from its pins: supply, RST/VPP level,
// PROG (P3.2), XTAL1, the mode pins P3.3, P3.4, P3.5, P3.7, data port P1 and RDY/BSY (P3.1).
#include "sim/SimOptions.h"
#include "sim/Violation.h"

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

class Chip {
public:
    using ViolationSink = std::function<void(ViolationKind, const char* text)>;

    Chip(const ChipModel& model, const SimOptions& faults);

    // The pins change to `pins` at `micros`; p1 is the level on P1 the chip sees when it
    // samples the data of a write.
    void Update(const ChipPins& pins, std::uint8_t p1, std::uint64_t micros,
                const ViolationSink& violation);

    // The byte the chip drives onto P1, if it drives it now.
    std::optional<std::uint8_t> DrivenP1() const;
    // RDY/BSY as the chip drives it: false while a byte is being written.
    bool Ready(std::uint64_t micros) const;
    bool Busy(std::uint64_t micros) const { return pins_.vcc && !Ready(micros); }

    const ChipModel& Model() const { return model_; }
    std::vector<std::uint8_t>& Flash() { return flash_; }
    const std::vector<std::uint8_t>& Flash() const { return flash_; }
    bool LockBit1() const { return lockBit1_; }
    bool LockBit2() const { return lockBit2_; }
    void SetLockBits(bool lockBit1, bool lockBit2) {
        lockBit1_ = lockBit1;
        lockBit2_ = lockBit2;
    }
    std::uint32_t AddressCounter() const { return address_; }
    // True when flash or lock bits changed since the last call to ClearChanged.
    bool Changed() const { return changed_; }
    void ClearChanged() { changed_ = false; }

private:
    void EndPulse(std::uint8_t p1, std::uint64_t micros, const ViolationSink& violation);
    bool IsReadMode(std::uint8_t mode) const;

    const ChipModel& model_;
    SimOptions faults_;
    std::vector<std::uint8_t> flash_;
    bool lockBit1_ = false;
    bool lockBit2_ = false;
    std::uint32_t address_ = 0;
    ChipPins pins_;
    // The programming pulse under way: when it began and in which mode, at 12 V.
    std::optional<std::uint64_t> pulseStart_;
    std::uint8_t pulseMode_ = 0;
    std::uint64_t busyUntil_ = 0;
    bool stuckBusy_ = false;
    unsigned erasePulses_ = 0;
    bool changed_ = false;
};

} // namespace sim
