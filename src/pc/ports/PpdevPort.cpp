#include "pc/ports/PpdevPort.h"

#include "pc/errors/ErrorText.h"

#include <cerrno>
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
        cause = device_ + ": " + ErrorText(error);
        if (error == EACCES || error == EPERM) {
            failure = port + ": nemohu otevrit " + device_ + " (" + ErrorText(error) +
                      "): pridejte se do skupiny lp (sudo usermod -aG lp $USER, pak se znovu "
                      "prihlaste); na programator se nic neposila.";
        } else if (error == ENOENT || error == ENODEV || error == ENXIO) {
            failure = port + ": " + device_ + " neexistuje (" + ErrorText(error) +
                      "): zavedte modul ppdev (sudo modprobe ppdev), zarizeni zadejte v "
                      "CIPOVAR_PARPORT_<n> a pridejte se do skupiny lp; na programator se nic "
                      "neposila.";
        } else {
            failure = port + ": nemohu otevrit " + device_ + " (" + ErrorText(error) +
                      "); na programator se nic neposila.";
        }
        return false;
    }
    int forward = 0;
    if (ioctl(fd_, PPCLAIM) != 0 || ioctl(fd_, PPDATADIR, &forward) != 0) {
        const int error = errno;
        cause = device_ + ": " + ErrorText(error);
        failure = port + ": " + device_ + " nelze zabrat jako paralelni port (" + ErrorText(error) +
                  "; nepouziva jej jiny program?); na programator se nic neposila.";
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
