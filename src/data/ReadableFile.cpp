#include "data/ReadableFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

ReadableFile::ReadableFile(const std::string& name, Accepts accepts)
    : fd_(open(name.c_str(),
               // Without a writer, opening a FIFO would wait for one.
               O_RDONLY | O_CLOEXEC | (accepts == Accepts::RegularOnly ? O_NONBLOCK : 0))) {
    if (fd_ < 0) {
        error_ = errno;
    }
    struct stat st {};
    const bool refused = fd_ >= 0 && (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode) ||
                                      (accepts == Accepts::RegularOnly && !S_ISREG(st.st_mode)));
    if (refused) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EACCES; // (or fstat failed: no file to use)
        close(fd_);
        fd_ = -1;
    }
    size_ = fd_ >= 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
}

std::size_t ReadableFile::ReadUpTo(std::uint8_t* bytes, std::size_t count) {
    std::size_t got = 0;
    while (fd_ >= 0 && got < count) {
        const ssize_t n = read(fd_, bytes + got, count - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error_ = errno;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace data
