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

// The flags of the open file without O_NONBLOCK: reads and writes of a regular file wait for
// the disk as usual. 0, or the errno that failed.
int ClearNonBlocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

// The opened fd's kind checked, its O_NONBLOCK cleared: 0, or the errno that refuses it.
int CheckOpened(int fd, struct stat& status) {
    if (::fstat(fd, &status) != 0) {
        return errno;
    }
    const int refusal = Refusal(status);
    return refusal != 0 ? refusal : ClearNonBlocking(fd);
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
    if ((openError_ = CheckOpened(fd, status)) != 0) {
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

int OpenRegularForWriting(const std::string& name, bool create) {
    struct stat status {};
    if (::stat(name.c_str(), &status) == 0) {
        if (const int refusal = Refusal(status); refusal != 0) {
            errno = refusal;
            return -1;
        }
    } else if (errno != ENOENT || !create) {
        return -1;
    }
    const int fd = ::open(
        name.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
    if (fd < 0) {
        return -1;
    }
    if (const int error = CheckOpened(fd, status); error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

} // namespace pc
