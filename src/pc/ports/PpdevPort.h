#pragma once
// A parallel port through the kernel's ppdev driver (/dev/parportN). The ioctls carry the raw
// register bits; the port's hardware inverts STROBE, AUTOFEED, SELECT IN and BUSY as on any PC.
#include "pc/ports/HardwareParallelPort.h"

#include <string>

namespace pc {

class PpdevPort final : public HardwareParallelPort {
public:
    PpdevPort(std::uint16_t base, std::string device, Clock& clock, Console& console,
              ExitGuard* guard);
    ~PpdevPort() override;
    int Descriptor() const override { return fd_; }

private:
    bool Open(std::string& failure, std::string& cause) override;
    int Write(int offset, std::uint8_t value) override;
    int Read(int offset, std::uint8_t& value) override;
    std::string Device() const override { return device_; }

    std::string device_;
    int fd_ = -1;
};

} // namespace pc
