#include "pc/ports/IoPort.h"

#include <cerrno>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define CIPOVAR_HAVE_IOPORT 1
#endif

namespace pc {

IoPort::IoPort(std::uint16_t base, Clock& clock, Console& console, ExitGuard* guard)
    : HardwareParallelPort(base, clock, console, guard) {}

IoPort::~IoPort() {
    Shutdown();
#ifdef CIPOVAR_HAVE_IOPORT
    if (permitted_) {
        ioperm(Base(), 3, 0);
    }
#endif
}

bool IoPort::Open(std::string& failure, std::string& cause) {
#ifdef CIPOVAR_HAVE_IOPORT
    if (ioperm(Base(), 3, 1) != 0) {
        cause = std::string("ioperm: ") + std::strerror(errno);
        failure = PortName(Base()) + ": direct port access refused (" + std::strerror(errno) +
                  "): it needs root; without root use CIPOVAR_BOARD=ppdev and the 'lp' group. "
                  "Nothing is sent to the board.";
        return false;
    }
    permitted_ = true;
    return true;
#else
    cause = "direct port access exists only on x86";
    failure = PortName(Base()) + ": direct port access exists only on x86; use "
                                 "CIPOVAR_BOARD=ppdev. Nothing is sent to the board.";
    return false;
#endif
}

int IoPort::Write(int offset, std::uint8_t value) {
#ifdef CIPOVAR_HAVE_IOPORT
    outb(value, static_cast<unsigned short>(Base() + offset));
#else
    (void)offset;
    (void)value;
#endif
    return 0;
}

int IoPort::Read(int offset, std::uint8_t& value) {
#ifdef CIPOVAR_HAVE_IOPORT
    value = inb(static_cast<unsigned short>(Base() + offset));
#else
    (void)offset;
    value = 0xFF;
#endif
    return 0;
}

} // namespace pc
