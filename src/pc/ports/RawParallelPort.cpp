#include "pc/ports/RawParallelPort.h"

#include <cstdio>

namespace pc {
namespace {

// Status of a port with nothing attached: every input pin high, BUSY read inverted.
constexpr std::uint8_t kStatusOpen = 0x7F;

} // namespace

std::string PortName(std::uint16_t base) {
    char name[32];
    const char* lpt = base == 0x378   ? "LPT1 "
                      : base == 0x278 ? "LPT2 "
                      : base == 0x3BC ? "LPT3 "
                                      : "";
    std::snprintf(name, sizeof name, "%s(0x%03X)", lpt, static_cast<unsigned>(base));
    return name;
}

RawParallelPort::RawParallelPort(std::uint16_t base, Clock& clock, Console& console,
                                 ExitGuard* guard)
    : base_(base), clock_(clock), console_(console), guard_(guard) {}

bool RawParallelPort::Ready() {
    if (state_ == State::Unopened) {
        std::string failure;
        std::string cause;
        if (Open(failure, cause)) {
            state_ = State::Open;
            if (guard_ != nullptr) {
                onExit_ = guard_->Add([this] { LeaveIdle(); });
            }
        } else {
            state_ = State::Failed;
            failure_ = PortName(base_) + ", " + cause;
            console_.Diagnostic(failure);
        }
    }
    return state_ == State::Open;
}

void RawParallelPort::Out(std::uint16_t address, std::uint8_t value) {
    if (Ready()) {
        used_ = true;
        Write(address - base_, value);
    }
}

std::uint8_t RawParallelPort::In(std::uint16_t address) {
    if (!Ready()) {
        return address == base_ + 1 ? kStatusOpen : 0xFF;
    }
    return Read(address - base_);
}

std::string RawParallelPort::PortFailure(std::uint16_t) {
    return failure_;
}

void RawParallelPort::LeaveIdle() {
    if (state_ != State::Open || !used_) {
        return;
    }
    // STROBE falls (data latched), 12 V and 5 V off, P3.2 low; 100 us; the board's control
    // register takes 0x20 as STROBE rises: VCC off, latch off.
    Write(0, 0x00);
    Write(2, 0x17);
    clock_.WaitMicros(100);
    Write(0, 0x20);
    Write(2, 0x16);
    Write(0, 0x00);
}

void RawParallelPort::Shutdown() {
    LeaveIdle();
    onExit_.Release();
}

} // namespace pc
