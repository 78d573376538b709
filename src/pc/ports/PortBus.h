#pragma once
// Register-level access to the PC's I/O ports, as the programs use them: one byte out to an
// address, one byte in from one. Backends: the kernel's parallel-port driver, raw port access,
// the simulated programmer board, and a tracing wrapper around any of them.
#include <cstdint>
#include <string>

namespace pc {

class PortBus {
public:
    virtual ~PortBus() = default;
    virtual void Out(std::uint16_t address, std::uint8_t value) = 0;
    virtual std::uint8_t In(std::uint16_t address) = 0;
    // Empty while accesses to `address` reach a port (or have not been tried). Otherwise what
    // keeps them from it, naming the port and the cause, e.g. "LPT1 (0x378), /dev/parport0: No
    // such file or directory": nothing reaches that port any more, and the backend has told
    // the user.
    virtual std::string PortFailure(std::uint16_t address) {
        (void)address;
        return {};
    }
    // The base address of the hardware behind the port the program knows at `base`: `base`
    // itself unless the system tells another (a PCI card's port reached through ppdev).
    virtual std::uint32_t DeviceBase(std::uint16_t base) { return base; }
    // A stretch whose timing the chip depends on (a programming pulse, a timed wait) begins or
    // ends: a backend does slow work of its own (writing out the trace) before one, never
    // inside. Stretches nest.
    virtual void BeginTimedStretch() {}
    virtual void EndTimedStretch() {}
    // The board is at rest, or the program waits for the user: what a backend records of the
    // run (a trace, a simulated chip's file) goes to disk now.
    virtual void CommitRecords() {}
};

// One timed stretch on a bus, for as long as the object lives.
class TimedStretch {
public:
    explicit TimedStretch(PortBus& bus) : bus_(bus) { bus_.BeginTimedStretch(); }
    ~TimedStretch() { bus_.EndTimedStretch(); }
    TimedStretch(const TimedStretch&) = delete;
    TimedStretch& operator=(const TimedStretch&) = delete;

private:
    PortBus& bus_;
};

} // namespace pc
