#pragma once
// A C stream that is closed when it goes, for the files the menu program reads and writes.
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace menuprog {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The program's own file (the notice) for reading or, with `write`, replacing: anything but a
// regular file counts as one that cannot be opened (errno EACCES), so a FIFO or a device can
// neither block the program nor feed it.
inline File OpenOwnFile(const std::string& name, bool write) {
    const int fd =
        ::open(name.c_str(),
               (write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY) | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ENXIO) {
            errno = EACCES; // a FIFO nobody reads, or a device without its hardware
        }
        return nullptr;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        errno = EACCES;
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, write ? "w" : "r");
    if (file == nullptr) {
        ::close(fd);
    }
    return File(file);
}

} // namespace menuprog
