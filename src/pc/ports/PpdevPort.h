#pragma once
// A parallel port through the kernel's ppdev driver (/dev/parportN). The ioctls carry the raw
// register bits; the port's hardware inverts STROBE, AUTOFEED, SELECT IN and BUSY as on any PC.
// The port is opened, claimed and its data lines set to drive on the first access, and
// released when the object goes; each step that fails is told with what the user can do.
#include "pc/ports/HardwareParallelPort.h"

#include <string>

namespace pc {

class PpdevPort final : public HardwareParallelPort {
public:
    PpdevPort(std::uint16_t base, std::string device, Clock& clock, Console& console,
              ExitGuard* guard);
    ~PpdevPort() override;
    int Descriptor() const override { return fd_; }

    // The base address the kernel gives for the port behind the device (its parport entry in
    // /proc/sys/dev/parport), once the port was tried; the program's base where it gives none.
    std::uint32_t DeviceBase() const override { return deviceBase_; }

private:
    bool Open(std::string& failure, std::string& cause) override;
    int Write(int offset, std::uint8_t value) override;
    int Read(int offset, std::uint8_t& value) override;
    std::string Device() const override { return device_; }
    std::string WorkingLine() const override;
    // A failed step: the user's line and the cause, from the step's table of advice.
    void Failed(const char* step, int error, std::string& failure, std::string& cause);

    std::string device_;
    std::uint32_t deviceBase_;
    int fd_ = -1;
    bool dataReversed_ = false; // the data lines are inputs (PPDATADIR 1)
};

// The name of the kernel's port behind a ppdev device ("parport1" for /dev/parport1 or a link
// to it); empty when the device's name says none.
std::string KernelPortName(const std::string& device);
// The base address in the text of a port's base-addr entry ("53264\t54288\n"); 0 for none.
std::uint32_t ParseBaseAddress(const std::string& entry);

} // namespace pc
