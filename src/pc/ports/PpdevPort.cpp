#include "pc/ports/PpdevPort.h"

#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace pc {
namespace {

// The steps of opening a port, as the messages name them.
constexpr const char* kOpenStep = TrMark("otevreni");
constexpr const char* kClaimStep = TrMark("zabrani portu (PPCLAIM)");
constexpr const char* kDirectionStep = TrMark("nastaveni smeru dat (PPDATADIR)");

// What a failed step means and what the user can do about it: the first row of the step
// whose error matches, else the step's row with error 0. The advice's "parport<N>" and "_<n>"
// are put in for the port at hand, in either language.
struct StepAdvice {
    const char* step;
    int error;
    const char* meaning; // in place of the system's text of the error; null: that text
    const char* advice;
};

constexpr const char* kJoinGroup =
    TrMark("Pridejte se do skupiny lp (sudo usermod -aG lp $USER) a prihlaste se znovu");
constexpr const char* kNoPort = TrMark("za zarizenim neni zadny paralelni port");
constexpr const char* kLoadPortDriver =
    TrMark("Zavedte ovladac portu (sudo modprobe parport_pc) a zapnete port v BIOSu; porty, ktere "
           "jadro zna, vypise ls /sys/class/parport");
constexpr const char* kNotPpdev = TrMark("neni to paralelni port ovladace ppdev");
constexpr const char* kNameAPpdevDevice =
    TrMark("Zadejte zarizeni /dev/parportN; adaptery z USB na tiskovy port (/dev/usb/lp*) "
           "programator ovladat nemohou");
constexpr const char* kHeld = TrMark("port drzi jiny ovladac");
constexpr const char* kFreePort =
    TrMark("Uvolnete jej (sudo rmmod lp, tiskovou frontu zastavte: sudo systemctl stop cups); kdo "
           "port drzi, vypise cat /proc/sys/dev/parport/parport<N>/devices/active");

constexpr StepAdvice kAdvice[] = {
    {kOpenStep, EACCES, nullptr, kJoinGroup},
    {kOpenStep, EPERM, nullptr, kJoinGroup},
    {kOpenStep, ENOENT, TrMark("zarizeni neexistuje"),
     TrMark("Zavedte modul ppdev (sudo modprobe ppdev, natrvalo radkem ppdev v "
            "/etc/modules-load.d/ppdev.conf) a pridejte se do skupiny lp; port s jinym jmenem "
            "zadejte v CIPOVAR_PARPORT_<n>")},
    {kOpenStep, ENXIO, kNoPort, kLoadPortDriver},
    {kOpenStep, ENODEV, kNoPort, kLoadPortDriver},
    {kOpenStep, 0, nullptr, TrMark("zkontrolujte zarizeni portu v CIPOVAR_PARPORT_<n>")},
    {kClaimStep, ENOTTY, kNotPpdev, kNameAPpdevDevice},
    {kClaimStep, EBUSY, kHeld, kFreePort},
    {kClaimStep, EAGAIN, kHeld, kFreePort},
    {kClaimStep, 0, nullptr, TrMark("Port zrejme pouziva jiny program nebo ovladac")},
    {kDirectionStep, ENOTTY, kNotPpdev, kNameAPpdevDevice},
    {kDirectionStep, 0, nullptr, TrMark("Port neumi ridit datove vodice")},
};

const StepAdvice& AdviceFor(const char* step, int error) {
    const StepAdvice* fallback = nullptr;
    for (const StepAdvice& row : kAdvice) {
        if (row.step == step && row.error == error) {
            return row;
        }
        if (row.step == step && row.error == 0 && fallback == nullptr) {
            fallback = &row;
        }
    }
    return *fallback;
}

// The whole text of a small file, read with system calls only; empty when it cannot be read.
std::string ReadSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string{};
}

} // namespace

std::string KernelPortName(const std::string& device) {
    std::string path = device;
    if (char* resolved = ::realpath(device.c_str(), nullptr)) {
        path = resolved;
        std::free(resolved);
    }
    const std::string name = path.substr(path.rfind('/') + 1);
    const std::string prefix = "parport";
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.find_first_not_of("0123456789", prefix.size()) != std::string::npos) {
        return {};
    }
    return name;
}

std::uint32_t ParseBaseAddress(const std::string& entry) {
    char* end = nullptr;
    const unsigned long base = std::strtoul(entry.c_str(), &end, 10);
    if (end == entry.c_str() || base == 0 || base > 0xFFFF) {
        return 0;
    }
    return static_cast<std::uint32_t>(base);
}

PpdevPort::PpdevPort(std::uint16_t base, std::string device, Clock& clock, Console& console,
                     ExitGuard* guard)
    : HardwareParallelPort(base, clock, console, guard), device_(std::move(device)),
      deviceBase_(base) {}

PpdevPort::~PpdevPort() {
    Shutdown();
    if (fd_ >= 0) {
        ioctl(fd_, PPRELEASE);
        ::close(fd_);
    }
}

void PpdevPort::Failed(const char* step, int error, std::string& failure, std::string& cause) {
    const StepAdvice& row = AdviceFor(step, error);
    const std::string errorText = ErrorText(error);
    cause = Fill(Tr("{1}: {2} selhalo, {3}"), device_, Tr(step),
                 row.meaning != nullptr ? Tr(row.meaning) : errorText);
    // The advice names this port's own variable and kernel entry.
    std::string advice = Tr(row.advice);
    const std::string port = KernelPortName(device_);
    if (const std::size_t at = advice.find("parport<N>");
        at != std::string::npos && !port.empty()) {
        advice.replace(at, 10, port);
    }
    const std::string lpt = PortName(Base());
    if (const std::size_t at = advice.find("_<n>"); at != std::string::npos && lpt[0] == 'L') {
        advice.replace(at, 4, "_" + lpt.substr(3, 1));
    }
    const std::string causeInFull =
        row.meaning != nullptr ? Fill(Tr("{1} ({2})"), cause, errorText) : cause;
    failure = Fill(Tr("{1}, {2}. {3}; na programator se nic neposila."),
                   PortName(Base(), deviceBase_), causeInFull, advice);
}

bool PpdevPort::Open(std::string& failure, std::string& cause) {
    // The kernel knows the port's real address; messages and the trace give that one.
    if (const std::string port = KernelPortName(device_); !port.empty()) {
        if (const std::uint32_t base =
                ParseBaseAddress(ReadSmallFile("/proc/sys/dev/parport/" + port + "/base-addr"))) {
            deviceBase_ = base;
        }
    }
    fd_ = ::open(device_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ < 0) {
        Failed(kOpenStep, errno, failure, cause);
        return false;
    }
    const char* step = kClaimStep;
    bool done = ioctl(fd_, PPCLAIM) == 0;
    if (done) {
        step = kDirectionStep;
        int forward = 0;
        done = ioctl(fd_, PPDATADIR, &forward) == 0;
        if (!done) {
            const int error = errno;
            ioctl(fd_, PPRELEASE);
            errno = error;
        }
    }
    if (!done) {
        Failed(step, errno, failure, cause);
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

std::string PpdevPort::WorkingLine() const {
    return Fill(Tr("{1}: pracuji s programatorem na {2}."), PortName(Base(), deviceBase_), device_);
}

int PpdevPort::Write(int offset, std::uint8_t value) {
    if (offset == static_cast<int>(PortRegister::Data)) {
        unsigned char byte = value;
        return ioctl(fd_, PPWDATA, &byte) == 0 ? 0 : errno;
    }
    if (offset != static_cast<int>(PortRegister::Control)) {
        return 0; // the status register takes nothing
    }
    // PPWCONTROL writes the four pins' bits only: the port's interrupt enable (bit 4, no pin)
    // stays the kernel's, and the data lines' direction (bit 5) is PPDATADIR's.
    if (const bool reverse = (value & kControlDataReverse) != 0; reverse != dataReversed_) {
        int direction = reverse ? 1 : 0;
        if (ioctl(fd_, PPDATADIR, &direction) != 0) {
            return errno;
        }
        dataReversed_ = reverse;
    }
    unsigned char byte = value & PinBits(PortRegister::Control);
    return ioctl(fd_, PPWCONTROL, &byte) == 0 ? 0 : errno;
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
