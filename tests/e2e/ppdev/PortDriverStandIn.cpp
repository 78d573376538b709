// A stand-in for the kernel's parallel-port driver, preloaded into the real programs in tests
// (LD_PRELOAD): it answers the open of one device path and the ppdev requests on it as the
// kernel's ppdev and parport_pc drivers do, with the simulated programmer board wired behind
// the port's registers as the real cable is. Every other file goes to the C library.
//
// What it follows of the kernel:
//   - a claim is per open file: every request that touches the port fails with EINVAL until
//     PPCLAIM, a second PPCLAIM on the same file fails with EINVAL, PPRELEASE without a claim
//     too; closing a claimed file releases it;
//   - PPCLAIM restores the port's state of a newly registered device: the control register
//     0x0C (INIT high, SELECT IN active), data lines driven, and then enables the port's
//     interrupt (control bit 4); the data register keeps what it held;
//   - PPWCONTROL writes only STROBE, AUTOFEED, INIT and SELECT IN (bits 0-3): bits 4 and 5
//     keep their state, and bit 5 set turns the data lines round (parport_pc's own reading);
//     PPRCONTROL gives bits 0-3 only;
//   - PPDATADIR non-zero turns the data lines into inputs (the board then sees them float
//     high), zero drives them again;
//   - /proc/sys/dev/parport/<port>/base-addr answers "<base>\t<base_hi>\n" in decimal.
//
// Environment (all optional but the device):
//   PPDEV_STANDIN_DEVICE  the paths it answers, separated by ':' (the programs'
//                         CIPOVAR_PARPORT_n): the first reaches the board as LPT1 does in the
//                         simulated backend, the second as LPT2, the third as LPT3
//   PPDEV_STANDIN_RECORD  a file every call on the device is appended to ("{pid}" in its name
//                         stands for the process's id), one line each:
//                         "open ok", "PPCLAIM ok", "PPWDATA 1D ok", "PPRSTATUS 7F ok",
//                         "PPWCONTROL 3C ok kept-bits 30" (bits the kernel does not write as
//                         asked), "PPRELEASE EINVAL", "close", and at
//                         the end "board idle" or "board live" and "violations <n>: <text>"
//   PPDEV_STANDIN_FAIL    one injected failure: open:<ERRNO> (the open fails), notppdev (the
//                         open succeeds and every request gives ENOTTY, as any other device
//                         node would), claim:<ERRNO>, datadir:<ERRNO>, access:<N>:EIO (the Nth
//                         register access fails once), access:<N>:<ERRNO> (it and every later one
//                         fail: the port is gone); read at each open of a device
//   PPDEV_STANDIN_BASE    the base address the kernel reports for the first port (else no
//                         entry)
//   CIPOVAR_SIM, CIPOVAR_SIM_CHIP  the simulated board and its chip file, as the programs'
//                         simulated backend reads them
#include "pc/clock/RealClock.h"
#include "pc/ports/ParallelPort.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <map>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using OpenAtFunction = int (*)(int, const char*, int, ...);
using IoctlFunction = int (*)(int, unsigned long, ...);
using CloseFunction = int (*)(int);

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

struct ErrorName {
    int number;
    const char* name;
};
constexpr ErrorName kErrorNames[] = {{EACCES, "EACCES"}, {ENOENT, "ENOENT"}, {ENXIO, "ENXIO"},
                                     {ENODEV, "ENODEV"}, {ENOTTY, "ENOTTY"}, {EBUSY, "EBUSY"},
                                     {EIO, "EIO"},       {EINVAL, "EINVAL"}, {EPERM, "EPERM"}};

int ErrorNumber(const std::string& name) {
    for (const ErrorName& entry : kErrorNames) {
        if (name == entry.name) {
            return entry.number;
        }
    }
    return EIO;
}

std::string ErrorNameOf(int number) {
    for (const ErrorName& entry : kErrorNames) {
        if (number == entry.number) {
            return entry.name;
        }
    }
    return "E" + std::to_string(number);
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

constexpr std::uint8_t kWritableControl = 0x0F; // STROBE, AUTOFEED, INIT, SELECT IN
constexpr std::uint8_t kInterruptEnable = 0x10;
constexpr std::uint8_t kDataReverse = 0x20;
constexpr std::uint8_t kNewDeviceControl = 0x0C;

// One port of the kernel's: its device, the registers the board sees it through (the nth
// device answers at the nth standard base, where the simulated backend has the board too),
// what the port's registers hold, and the open file that has claimed it.
struct Port {
    std::string device;
    std::uint16_t base = 0;
    std::uint8_t data = 0x00;
    std::uint8_t control = kNewDeviceControl;
    int holder = -1;
};

class StandIn {
public:
    StandIn()
        : open_(Next<OpenFunction>("open")), ioctl_(Next<IoctlFunction>("ioctl")),
          close_(Next<CloseFunction>("close")) {}

    ~StandIn() {
        if (!files_.empty()) {
            Finish(); // the program ended with the port open
        }
    }

    OpenFunction RealOpen() const { return open_; }

    // -1 with errno for a path the stand-in answers and fails; -2 for a path it leaves alone.
    int Open(const char* path) {
        if (ports_.empty()) {
            ReadDevices(); // a test may name them after the process started
        }
        for (std::size_t i = 0; i < ports_.size(); ++i) {
            if (ports_[i].device == path) {
                return OpenDevice(i);
            }
            if (BaseAddressEntry(ports_[i]) == path) {
                return OpenBaseAddress(i);
            }
        }
        return -2;
    }

    bool Owns(int fd) const { return files_.count(fd) != 0; }

    int Ioctl(int fd, unsigned long request, void* argument);

    int Close(int fd) {
        if (const auto file = files_.find(fd); file != files_.end()) {
            Port& port = ports_[file->second];
            Write("close");
            if (port.holder == fd) {
                port.holder = -1; // the kernel releases a claimed port on the last close
            }
            files_.erase(file);
            if (files_.empty()) {
                Finish();
            }
        }
        return close_(fd);
    }

    int RealIoctl(int fd, unsigned long request, void* argument) const {
        return ioctl_(fd, request, argument);
    }

private:
    void ReadDevices() {
        const std::string devices = Variable("PPDEV_STANDIN_DEVICE");
        std::size_t from = 0;
        while (from < devices.size() && ports_.size() < std::size(pc::kParallelPortBases)) {
            const std::size_t colon = std::min(devices.find(':', from), devices.size());
            Port port;
            port.device = devices.substr(from, colon - from);
            port.base = pc::kParallelPortBases[ports_.size()];
            ports_.push_back(port);
            from = colon + 1;
        }
    }

    // The failure to inject, read afresh at each open of a device (so that a test can change
    // it between two opens), its count of accesses started anew.
    void ReadFailure() {
        const std::string fail = Variable("PPDEV_STANDIN_FAIL");
        const std::size_t colon = fail.find(':');
        failStep_ = fail.substr(0, colon);
        failError_ = 0;
        failAt_ = 0;
        accesses_ = 0;
        if (colon != std::string::npos) {
            std::string rest = fail.substr(colon + 1);
            if (failStep_ == "access") {
                const std::size_t second = rest.find(':');
                failAt_ = std::strtol(rest.substr(0, second).c_str(), nullptr, 10);
                rest = second == std::string::npos ? "EIO" : rest.substr(second + 1);
            }
            failError_ = ErrorNumber(rest);
        }
    }

    int OpenDevice(std::size_t index) {
        ReadFailure();
        if (failStep_ == "open") {
            Write("open " + ErrorNameOf(failError_));
            errno = failError_;
            return -1;
        }
        const int fd = open_("/dev/null", O_RDWR | O_CLOEXEC);
        files_[fd] = index;
        Write("open ok");
        return fd;
    }

    // The kernel's entry for the port behind a device: its name is the device's own.
    static std::string BaseAddressEntry(const Port& port) {
        const std::size_t slash = port.device.rfind('/');
        return "/proc/sys/dev/parport/" + port.device.substr(slash + 1) + "/base-addr";
    }

    // The first port has the base address PPDEV_STANDIN_BASE says; the others none.
    int OpenBaseAddress(std::size_t index) {
        const std::string given = Variable("PPDEV_STANDIN_BASE");
        if (given.empty() || index != 0) {
            errno = ENOENT;
            return -1;
        }
        const unsigned long base = std::strtoul(given.c_str(), nullptr, 0);
        const std::string text = std::to_string(base) + "\t" + std::to_string(base + 0x400) + "\n";
        const int fd = memfd_create("base-addr", MFD_CLOEXEC);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
            errno = EIO;
            return -1;
        }
        lseek(fd, 0, SEEK_SET);
        return fd;
    }

    sim::SimBoard& Board() {
        if (!board_) {
            clock_ = std::make_unique<pc::RealClock>();
            board_ = std::make_unique<sim::SimBoard>(
                *clock_, sim::ParseSimOptions(Variable("CIPOVAR_SIM")).options,
                Variable("CIPOVAR_SIM_CHIP"));
        }
        return *board_;
    }

    // The levels the board sees on the port's output lines: data lines turned round float
    // high.
    void DriveData(const Port& port) {
        Board().Out(port.base, (port.control & kDataReverse) != 0 ? 0xFF : port.data);
    }
    void DriveControl(Port& port, std::uint8_t control) {
        const bool turned = ((control ^ port.control) & kDataReverse) != 0;
        port.control = control;
        Board().Out(port.base + 2, port.control);
        if (turned) {
            DriveData(port);
        }
    }

    // The injected failure of a register access, or 0.
    int AccessFailure() {
        if (failStep_ != "access" || failAt_ <= 0) {
            return 0;
        }
        ++accesses_;
        if (accesses_ == failAt_ || (accesses_ > failAt_ && failError_ != EIO)) {
            return failError_;
        }
        return 0;
    }

    void Write(const std::string& line) const {
        std::string record = Variable("PPDEV_STANDIN_RECORD");
        if (record.empty()) {
            return;
        }
        // A record per process: runs side by side keep theirs apart.
        if (const std::size_t at = record.find("{pid}"); at != std::string::npos) {
            record.replace(at, 5, std::to_string(::getpid()));
        }
        const int fd = open_(record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const std::string text = line + "\n";
            (void)!::write(fd, text.data(), text.size());
            close_(fd);
        }
    }

    // The board's state where the program left it.
    void Finish() {
        if (board_) {
            Write(board_->Idle() ? "board idle" : "board live");
            Write("violations " + std::to_string(board_->Violations().size()) + ": " +
                  board_->ViolationsText());
            board_->SaveChip();
        }
    }

    OpenFunction open_;
    IoctlFunction ioctl_;
    CloseFunction close_;
    std::vector<Port> ports_;
    std::map<int, std::size_t> files_; // open file to port
    std::string failStep_;
    int failError_ = 0;
    long failAt_ = 0;
    long accesses_ = 0;
    std::unique_ptr<pc::RealClock> clock_;
    std::unique_ptr<sim::SimBoard> board_;
};

int StandIn::Ioctl(int fd, unsigned long request, void* argument) {
    Port& port = ports_[files_.at(fd)];
    const bool claimed = port.holder == fd;
    auto* byte = static_cast<unsigned char*>(argument);
    std::string name;
    std::string value;
    int error = 0;
    std::string note;
    if (failStep_ == "notppdev") {
        error = ENOTTY;
    }
    switch (request) {
    case PPCLAIM:
        name = "PPCLAIM";
        if (error == 0 && failStep_ == "claim") {
            error = failError_;
        } else if (error == 0 && claimed) {
            error = EINVAL;
        } else if (error == 0 && port.holder != -1) {
            error = EBUSY; // the kernel would wait for the other file's release
        } else if (error == 0) {
            port.holder = fd;
            DriveControl(port, kNewDeviceControl | kInterruptEnable);
        }
        break;
    case PPRELEASE:
        name = "PPRELEASE";
        if (error == 0 && !claimed) {
            error = EINVAL;
        } else if (error == 0) {
            port.holder = -1;
        }
        break;
    case PPDATADIR:
        name = "PPDATADIR";
        value = std::to_string(*static_cast<int*>(argument));
        if (error == 0 && !claimed) {
            error = EINVAL;
        } else if (error == 0 && failStep_ == "datadir") {
            error = failError_;
        } else if (error == 0) {
            DriveControl(port, static_cast<std::uint8_t>(*static_cast<int*>(argument) != 0
                                                             ? port.control | kDataReverse
                                                             : port.control & ~kDataReverse));
        }
        break;
    case PPWDATA:
    case PPWCONTROL:
    case PPRDATA:
    case PPRSTATUS:
    case PPRCONTROL: {
        const bool write = request == PPWDATA || request == PPWCONTROL;
        name = request == PPWDATA      ? "PPWDATA"
               : request == PPWCONTROL ? "PPWCONTROL"
               : request == PPRDATA    ? "PPRDATA"
               : request == PPRSTATUS  ? "PPRSTATUS"
                                       : "PPRCONTROL";
        if (write) {
            value = Hex(*byte);
        }
        if (error == 0 && !claimed) {
            error = EINVAL;
        }
        if (error == 0) {
            error = AccessFailure();
        }
        if (error != 0) {
            break;
        }
        if (request == PPWDATA) {
            port.data = *byte;
            DriveData(port);
        } else if (request == PPWCONTROL) {
            std::uint8_t kept = port.control & ~kWritableControl;
            if ((*byte & kDataReverse) != 0) {
                kept |= kDataReverse;
            }
            if (const std::uint8_t ignored = *byte & ~kWritableControl; ignored != 0) {
                note = " kept-bits " + Hex(ignored);
            }
            DriveControl(port, static_cast<std::uint8_t>(kept | (*byte & kWritableControl)));
        } else if (request == PPRDATA) {
            *byte = (port.control & kDataReverse) != 0 ? Board().In(port.base) : port.data;
            value = Hex(*byte);
        } else if (request == PPRSTATUS) {
            *byte = Board().In(port.base + 1);
            value = Hex(*byte);
        } else {
            *byte = port.control & kWritableControl;
            value = Hex(*byte);
        }
        break;
    }
    default:
        name = "request-" + Hex(static_cast<unsigned>(request >> 8)) + Hex(request & 0xFF);
        if (error == 0) {
            error = EINVAL;
        }
        break;
    }
    Write(name + (value.empty() ? "" : " " + value) + " " +
          (error != 0 ? ErrorNameOf(error) : "ok") + note);
    if (error != 0) {
        errno = error;
        return -1;
    }
    return 0;
}

StandIn& Instance() {
    static StandIn standIn;
    return standIn;
}

int OpenThrough(const char* path, int flags, va_list arguments) {
    const int answered = Instance().Open(path);
    if (answered != -2) {
        return answered;
    }
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
    return Instance().RealOpen()(path, flags, mode);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenThrough(path, flags, arguments);
    va_end(arguments);
    return fd;
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = OpenThrough(path, flags, arguments);
    va_end(arguments);
    return fd;
}

__attribute__((visibility("default"))) int openat(int directory, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    int fd = -2;
    if (path[0] == '/') {
        fd = Instance().Open(path);
    }
    if (fd == -2) {
        const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(arguments, mode_t) : 0;
        fd = Next<OpenAtFunction>("openat")(directory, path, flags, mode);
    }
    va_end(arguments);
    return fd;
}

__attribute__((visibility("default"))) int ioctl(int fd, unsigned long request, ...) noexcept {
    va_list arguments;
    va_start(arguments, request);
    void* argument = va_arg(arguments, void*);
    va_end(arguments);
    StandIn& standIn = Instance();
    return standIn.Owns(fd) ? standIn.Ioctl(fd, request, argument)
                            : standIn.RealIoctl(fd, request, argument);
}

__attribute__((visibility("default"))) int close(int fd) {
    return Instance().Close(fd);
}

} // extern "C"
