#include "pc/ports/HardwareParallelPort.h"

#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"
#include "pc/ports/BoardWiring.h"

namespace pc {
namespace {

constexpr int Offset(PortRegister reg) {
    return static_cast<int>(reg);
}

} // namespace

HardwareParallelPort::HardwareParallelPort(std::uint16_t base, Clock& clock, Console& console,
                                           ExitGuard* guard)
    : base_(base), clock_(clock), console_(console), guard_(guard) {}

bool HardwareParallelPort::Ready() {
    if (state_ == State::Unopened) {
        if (Open(failure_, cause_)) {
            state_ = State::Open;
            if (const std::string line = WorkingLine(); !line.empty()) {
                console_.Diagnostic(line);
            }
            if (guard_ != nullptr) {
                onExit_ = guard_->Add([this] { LeaveIdle(); });
            }
        } else {
            state_ = State::Failed;
            console_.Diagnostic(failure_);
        }
    }
    return state_ == State::Open;
}

void HardwareParallelPort::Out(std::uint16_t address, std::uint8_t value) {
    if (Ready()) {
        used_ = true;
        if (address - base_ == Offset(PortRegister::Control)) {
            control_ = value;
        }
        if (const int error = Write(address - base_, value); error != 0) {
            AccessFailed(error);
        }
    }
}

std::uint8_t HardwareParallelPort::In(std::uint16_t address) {
    const std::uint8_t unconnected =
        address == RegisterAddress(base_, PortRegister::Status) ? kStatusOpen : 0xFF;
    if (!Ready()) {
        return unconnected;
    }
    std::uint8_t value = unconnected;
    if (const int error = Read(address - base_, value); error != 0) {
        AccessFailed(error);
        return unconnected;
    }
    return value;
}

void HardwareParallelPort::AccessFailed(int error) {
    state_ = State::Failed;
    cause_ = Fill(Tr("{1}: port prestal odpovidat, {2}"), Device(), ErrorText(error));
    failure_ = Fill(Tr("{1}, {2}; operace se zastavuje, programator se jednou zkusi vypnout a "
                       "nic dalsiho se na port neposila."),
                    PortName(base_, DeviceBase()), cause_);
    console_.Diagnostic(failure_);
    SendIdle();
}

std::string HardwareParallelPort::PortFailure(std::uint16_t) {
    return state_ == State::Failed ? PortName(base_, DeviceBase()) + ", " + cause_ : std::string{};
}

void HardwareParallelPort::LeaveIdle() {
    if (state_ == State::Open && used_) {
        SendIdle();
    }
}

void HardwareParallelPort::SendIdle() {
    // Each write is tried whatever the one before gave: after a failure this is the one try.
    wiring::WriteIdleEndingAPulse(
        control_, [this](PortRegister reg, std::uint8_t value) { Write(Offset(reg), value); },
        [this] { clock_.WaitMicros(100); },
        [this](std::uint64_t micros) { clock_.WaitMicros(micros); });
}

void HardwareParallelPort::Shutdown() {
    LeaveIdle();
    onExit_.Release();
}

} // namespace pc
