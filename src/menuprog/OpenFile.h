#pragma once
// A C stream that is closed when it goes, for the notice file the menu program writes and
// reads.
#include "pc/files/RegularFile.h"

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
    int fd = -1;
    if (write) {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
        struct stat status {};
        if (fd >= 0 && (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
            ::close(fd);
            fd = -1;
            errno = EACCES;
        }
        if (fd < 0 && errno == ENXIO) {
            errno = EACCES; // a FIFO nobody reads, or a device without its hardware
        }
    } else {
        pc::RegularFile file(name);
        fd = file.Release();
        if (fd < 0) {
            errno = pc::IsNotRegularFile(file.Opened()) ? EACCES : file.Opened().Error();
        }
    }
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, write ? "w" : "r");
    if (file == nullptr) {
        ::close(fd);
    }
    return File(file);
}

} // namespace menuprog
