#include "pc/ports/IoPort.h"

#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"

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
        const std::string error = ErrorText(errno);
        cause = "ioperm: " + error;
        failure = Fill(Tr("{1}: primy pristup k portu odepren ({2}): vyzaduje prava spravce "
                          "(root); bez nich pouzijte CIPOVAR_BOARD=ppdev a skupinu lp. Na "
                          "programator se nic neposila."),
                       PortName(Base()), error);
        return false;
    }
    permitted_ = true;
    return true;
#else
    cause = Tr("primy pristup k portu je jen na x86");
    failure = Fill(Tr("{1}: primy pristup k portu je jen na x86; pouzijte CIPOVAR_BOARD=ppdev. "
                      "Na programator se nic neposila."),
                   PortName(Base()));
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
