/*
 * Opens the file for a port trace and composes the remark that heads a run's lines. OpenTraceFile
 * first looks at what the path names, opens it, then compares the descriptor's file type with that
 * first look. The result is either a descriptor, which the caller must close, or -1 with a
 * translated reason.
 */
#include "pc/ports/TraceFile.h"

#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

// O_APPEND puts every write at the file's current end, and O_NOCTTY keeps a terminal device from
// becoming the controlling terminal.
constexpr int kFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

std::string CannotOpen(const std::string& path, int error) {
    return Fill(Tr("nemohu otevrit {1} ({2})"), path, ErrorText(error));
}

TraceOpening Opened(int fd, const std::string& path) {
    if (fd < 0) {
        // With O_NONBLOCK, opening a FIFO for writing fails with ENXIO while it has no reader,
        // instead of waiting for one.
        if (errno == ENXIO) {
            return {-1, Fill(Tr("z roury {1} nikdo necte"), path)};
        }
        return {-1, CannotOpen(path, errno)};
    }
    return {fd, {}};
}

} // namespace

TraceOpening OpenTraceFile(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) {
            return {-1, CannotOpen(path, errno)};
        }
        // O_EXCL makes the open fail if the name has appeared since the stat, so nothing unchecked
        // is opened.
        return Opened(::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0644), path);
    }
    if (S_ISREG(status.st_mode)) {
        if ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
            return {-1, CannotOpen(path, EACCES)};
        }
    } else if (!S_ISFIFO(status.st_mode) && !S_ISCHR(status.st_mode)) {
        return {-1, Fill(Tr("{1} neni obycejny soubor, roura ani znakove zarizeni"), path)};
    }
    const int fd = ::open(path.c_str(), kFlags);
    struct stat opened {};
    if (fd >= 0 &&
        (::fstat(fd, &opened) != 0 || (opened.st_mode & S_IFMT) != (status.st_mode & S_IFMT))) {
        ::close(fd); // the name has turned into something else meanwhile
        return {-1, Fill(Tr("{1} se behem otevirani zmenil"), path)};
    }
    return Opened(fd, path);
}

std::string RunRemark(std::uint64_t sinceStartMicros, const std::string& program) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::int64_t nowMicros = std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
    // With the clock at 100.250000 s and 500000 us elapsed, start is 99750000: second 99, printed
    // with the fraction .750000.
    const std::int64_t start = nowMicros - static_cast<std::int64_t>(sinceStartMicros);
    const std::time_t seconds = static_cast<std::time_t>(start / 1'000'000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    char zone[16];
    std::strftime(zone, sizeof zone, "%z", &local);
    char text[128];
    std::snprintf(text, sizeof text, "run %s.%06lld %s ", date,
                  static_cast<long long>(start % 1'000'000), zone);
    return text + program;
}

} // namespace pc
