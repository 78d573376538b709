#include "pc/files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

// 0 for a regular file, else the errno that refuses it.
int Refusal(const struct stat& status) {
    if (S_ISREG(status.st_mode)) {
        return 0;
    }
    return S_ISDIR(status.st_mode) ? EISDIR : kNotRegularFile;
}

} // namespace

RegularFile::RegularFile(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        openError_ = errno;
        return;
    }
    if ((openError_ = Refusal(status)) != 0) {
        return;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        openError_ = errno;
        return;
    }
    if (::fstat(fd, &status) != 0) {
        openError_ = errno;
    } else {
        openError_ = Refusal(status);
    }
    // Reads of the regular file wait for the disk as usual.
    if (openError_ == 0 && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        openError_ = errno;
    }
    if (openError_ != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    size_ = status.st_size > 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::size_t RegularFile::ReadUpTo(std::uint8_t* bytes, std::size_t count) {
    std::size_t got = 0;
    while (fd_ >= 0 && got < count) {
        const ssize_t n = ::read(fd_, bytes + got, count - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            readError_ = errno;
        }
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    return got;
}

int RegularFile::Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

} // namespace pc
