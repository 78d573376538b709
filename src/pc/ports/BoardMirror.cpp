/*
 * Replays port writes into a shared page to follow what the board's two registers hold. Written
 * compares each control value with the one before it, and the edges it finds decide which register
 * takes the data byte and when PROG rose. Transfer turns the stored state back into the three
 * bytes of a transfer, and Powered and AnyPowered judge from those. Each field is atomic by
 * itself, but a reader running beside Written may see some fields updated and others not yet.
 */
#include "pc/ports/BoardMirror.h"

#include <new>
#include <sys/mman.h>

namespace pc {
namespace {

constexpr std::uint8_t kStrobeBit = PinMask(wiring::kRegisterClockPin);
// The port lines of a transfer: the control pins but the register clock.
constexpr std::uint8_t kTransferLines = PinBits(PortRegister::Control) & ~kStrobeBit;

// The port a register address belongs to; kPorts for none.
std::size_t PortOf(std::uint16_t address, int& offset) {
    // A port owns three consecutive addresses from its base. The offset is set only on a match, so
    // the caller must test for kPorts before using it.
    std::size_t port = 0;
    for (const std::uint16_t base : kParallelPortBases) {
        if (address >= base && address <= base + 2) {
            offset = address - base;
            return port;
        }
        ++port;
    }
    return port;
}

bool StrobeHigh(std::uint8_t controlRegister) {
    return PinLevel(controlRegister, wiring::kRegisterClockPin) != 0;
}

} // namespace

BoardMirror::BoardMirror() {
    // Shared and anonymous: a process forked from this one sees every later write.
    void* memory =
        ::mmap(nullptr, sizeof(Page), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    page_ = new (memory) Page;
    for (Port& port : page_->ports) {
        port.dataRegister = 0x00;
        // STROBE starts high, so the first control write that lowers it counts as a falling edge
        // and latches DataByte.
        port.controlRegister = wiring::TransferControl(wiring::kIdleTransfer.PortLines, true);
        port.DataByte = wiring::kIdleTransfer.DataByte;
        port.ControlByte = wiring::kIdleTransfer.ControlByte;
        port.progRoseMicros = 0;
    }
}

BoardMirror::~BoardMirror() {
    // Placement new has no matching delete here: the object is destroyed by hand, then its memory
    // is unmapped.
    page_->~Page();
    ::munmap(page_, sizeof(Page));
}

void BoardMirror::Written(std::uint16_t address, std::uint8_t value, std::uint64_t micros) {
    int offset = 0;
    const std::size_t index = PortOf(address, offset);
    if (index == kPorts) {
        return;
    }
    Port& port = page_->ports[index];
    if (offset == static_cast<int>(PortRegister::Data)) {
        port.dataRegister = value;
    } else if (offset == static_cast<int>(PortRegister::Control)) {
        const bool strobeBefore = StrobeHigh(port.controlRegister);
        // Only a change from low to high sets the time; repeated writes with PROG high leave it
        // alone.
        if (PinLevel(port.controlRegister, wiring::kProgPin) == 0 &&
            PinLevel(value, wiring::kProgPin) != 0) {
            port.progRoseMicros = micros;
        }
        const bool strobe = StrobeHigh(value);
        // Writing 0x55 to the data register and then 0x17 to control lowers STROBE and stores
        // DataByte 0x55; 0x20 and then 0x16 raises it and stores ControlByte 0x20. A control write
        // that leaves STROBE as it was changes neither byte.
        if (strobeBefore && !strobe) {
            port.DataByte = port.dataRegister.load();
        } else if (!strobeBefore && strobe) {
            port.ControlByte = port.dataRegister.load();
        }
        // Stored last, because both edge tests above need the previous value.
        port.controlRegister = value;
    }
}

wiring::BoardTransfer BoardMirror::Transfer(std::size_t index) const {
    const Port& port = page_->ports[index];
    // The exclusive or turns register bits into pin levels, and the mask drops STROBE and the
    // interrupt enable: 0x1C gives PortLines 6. The index must be below kPorts.
    const auto lines = static_cast<std::uint8_t>(
        (port.controlRegister ^ InvertedBits(PortRegister::Control)) & kTransferLines);
    return {port.DataByte, port.ControlByte, lines};
}

bool BoardMirror::Powered(std::size_t index) const {
    const wiring::BoardTransfer transfer = Transfer(index);
    const std::uint8_t rstOff = wiring::kPortLinesRst12Off | wiring::kPortLinesRst5Off;
    // RST/VPP is at 0 V only with both off lines high, as in the idle 12. PortLines 6 has the 5 V
    // line low, so it counts as powered even with VCC off.
    return (transfer.ControlByte & wiring::kVcc) != 0 || (transfer.PortLines & rstOff) != rstOff;
}

std::uint64_t BoardMirror::ProgRoseMicros(std::size_t index) const {
    // Stays 0 until the first rise is noted.
    return page_->ports[index].progRoseMicros;
}

bool BoardMirror::AnyPowered() const {
    for (std::size_t i = 0; i < kPorts; ++i) {
        if (Powered(i)) {
            return true;
        }
    }
    return false;
}

} // namespace pc
