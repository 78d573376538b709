#pragma once
// A C stream that is closed when it goes, for the notice file the menu program writes and
// reads.
#include "pc/files/RegularFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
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
        fd = pc::OpenRegularForWriting(name, true);
        if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            fd = -1;
        }
    } else {
        pc::RegularFile file(name);
        fd = file.Release();
        errno = file.Opened().Error();
    }
    if (fd < 0) {
        // A FIFO nobody reads, a device, a socket: a file that cannot be opened.
        if (errno == pc::kNotRegularFile || errno == ENXIO) {
            errno = EACCES;
        }
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, write ? "w" : "r");
    if (file == nullptr) {
        ::close(fd);
    }
    return File(file);
}

} // namespace menuprog
