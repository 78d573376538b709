#pragma once
// A parallel port by direct port I/O (ioperm, then inb/outb): x86 Linux only, and only for
// root (or CAP_SYS_RAWIO), for machines without the ppdev driver.
#include "pc/ports/HardwareParallelPort.h"

namespace pc {

class IoPort final : public HardwareParallelPort {
public:
    IoPort(std::uint16_t base, Clock& clock, Console& console, ExitGuard* guard);
    ~IoPort() override;

private:
    bool Open(std::string& failure, std::string& cause) override;
    // Port instructions cannot fail once ioperm has allowed them.
    int Write(int offset, std::uint8_t value) override;
    int Read(int offset, std::uint8_t& value) override;
    std::string Device() const override { return "ioperm"; }

    bool permitted_ = false;
};

} // namespace pc
