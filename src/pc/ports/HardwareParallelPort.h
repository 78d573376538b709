#pragma once
// What the backends that drive a real port share: opening on first use, one clear line for
// the user when the port cannot be had (after which accesses go nowhere and reads show an
// unconnected port), and leaving the board idle when the program ends in any way the exit
// guard catches. Every access is checked: the first one that fails (a card reset, a driver
// unloaded, EIO) is told in one line naming the device and the error, the board's idle
// transfer is tried once, and the port then counts as failed, so no write goes into nothing
// and no read of 0xFF passes for the board's answer.
#include "pc/clock/Clock.h"
#include "pc/console/Console.h"
#include "pc/exit/ExitGuard.h"
#include "pc/ports/ParallelPort.h"
#include "pc/ports/PortBus.h"

#include <cstdint>
#include <string>

namespace pc {

class HardwareParallelPort : public PortBus {
public:
    HardwareParallelPort(std::uint16_t base, Clock& clock, Console& console, ExitGuard* guard);
    ~HardwareParallelPort() override = default;

    void Out(std::uint16_t address, std::uint8_t value) final;
    std::uint8_t In(std::uint16_t address) final;
    std::string PortFailure(std::uint16_t address) final;

    // True once opening or an access has failed; Failure is then the line the user was shown.
    bool Failed() const { return state_ == State::Failed; }
    const std::string& Failure() const { return failure_; }
    // True while the port is open and answers.
    bool IsOpen() const { return state_ == State::Open; }
    // The base address of the port's hardware, as far as it is known: the program's base
    // unless the system tells another (a PCI card's port).
    virtual std::uint32_t DeviceBase() const { return base_; }
    // The open descriptor accesses go through, for a process forked to reach the port too; -1
    // for none.
    virtual int Descriptor() const { return -1; }

protected:
    std::uint16_t Base() const { return base_; }
    // Open the port; on failure give the line that tells the user what to do, and the cause
    // in a few words (the device and the system's error).
    virtual bool Open(std::string& failure, std::string& cause) = 0;
    // Register access by offset from the base (see PortRegister): 0 when done, otherwise the
    // system's error number.
    virtual int Write(int offset, std::uint8_t value) = 0;
    virtual int Read(int offset, std::uint8_t& value) = 0;
    // The device the port is reached through, for messages.
    virtual std::string Device() const = 0;
    // The line that tells the user which port the board is driven on, once it is open; empty
    // for none.
    virtual std::string WorkingLine() const { return {}; }
    // Call from the derived destructor: leave the board idle and drop the exit action.
    void Shutdown();

private:
    // True once the port is open; opens it on the first call.
    bool Ready();
    // One transfer of the board's idle state (chip unpowered, RST/VPP at 0 V, latch off),
    // then data lines 0. Uses only system calls.
    void LeaveIdle();
    // Notes the first failed access, tells the user and tries the idle transfer once.
    void AccessFailed(int error);
    void SendIdle();

    std::uint16_t base_;
    Clock& clock_;
    Console& console_;
    ExitGuard* guard_;
    ExitGuard::Registration onExit_;
    enum class State { Unopened, Open, Failed } state_ = State::Unopened;
    std::string failure_;
    std::string cause_;
    bool used_ = false;
    std::uint8_t control_ = 0; // the control register as last written
};

} // namespace pc
