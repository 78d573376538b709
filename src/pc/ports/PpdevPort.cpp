#include "pc/ports/PpdevPort.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pc {

PpdevPort::PpdevPort(std::uint16_t base, std::string device, Clock& clock, Console& console,
                     ExitGuard* guard)
    : HardwareParallelPort(base, clock, console, guard), device_(std::move(device)) {}

PpdevPort::~PpdevPort() {
    Shutdown();
    if (fd_ >= 0) {
        ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
}

bool PpdevPort::Open(std::string& failure, std::string& cause) {
    const std::string port = PortName(Base());
    fd_ = ::open(device_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        cause = device_ + ": " + std::strerror(error);
        if (error == EACCES || error == EPERM) {
            failure = port + ": cannot open " + device_ + " (" + std::strerror(error) +
                      "): add your user to the 'lp' group (sudo usermod -aG lp $USER, then "
                      "log in again); nothing is sent to the board.";
        } else if (error == ENOENT || error == ENODEV || error == ENXIO) {
            failure = port + ": " + device_ + " does not exist (" + std::strerror(error) +
                      "): load the ppdev module (sudo modprobe ppdev), name the device in "
                      "CIPOVAR_PARPORT_<n>, and be in the 'lp' group; nothing is sent to the "
                      "board.";
        } else {
            failure = port + ": cannot open " + device_ + " (" + std::strerror(error) +
                      "); nothing is sent to the board.";
        }
        return false;
    }
    int forward = 0;
    if (ioctl(fd_, PPCLAIM) != 0 || ioctl(fd_, PPDATADIR, &forward) != 0) {
        const int error = errno;
        cause = device_ + ": " + std::strerror(error);
        failure = port + ": " + device_ + " is not a parallel port that can be claimed (" +
                  std::strerror(error) +
                  "; is another program using it?); nothing is sent to the board.";
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

int PpdevPort::Write(int offset, std::uint8_t value) {
    unsigned char byte = value;
    if (offset != 0 && offset != 2) {
        return 0; // the status register takes nothing
    }
    return ioctl(fd_, offset == 0 ? PPWDATA : PPWCONTROL, &byte) == 0 ? 0 : errno;
}

int PpdevPort::Read(int offset, std::uint8_t& value) {
    unsigned char byte = 0xFF;
    const unsigned long request = offset == 0 ? PPRDATA : offset == 1 ? PPRSTATUS : PPRCONTROL;
    if (ioctl(fd_, request, &byte) != 0) {
        return errno;
    }
    value = byte;
    return 0;
}

} // namespace pc
