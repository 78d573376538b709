#include "data/BinaryImage.h"

#include "data/FileReplace.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

// An open, readable, non-directory file; closed when it goes.
class ReadableFile {
public:
    explicit ReadableFile(const std::string& name) : fd_(open(name.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (fd_ >= 0 && (fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
            close(fd_);
            fd_ = -1;
        }
        size_ = fd_ >= 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
    }
    ~ReadableFile() {
        if (fd_ >= 0) {
            close(fd_);
        }
    }
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    std::size_t Size() const { return size_; }

private:
    int fd_;
    std::size_t size_ = 0;
};

} // namespace

std::size_t ChipBytes(std::uint16_t LastAddress) {
    return std::min<std::size_t>(std::size_t{LastAddress} + 1, kWorkBufferSize);
}

bool CanOpenForReading(const std::string& Name) {
    return ReadableFile(Name).IsOpen();
}

BinLoadResult LoadBinFile(const std::string& Name, Image& WorkBuffer, std::uint16_t LastAddress) {
    BinLoadResult result;
    const ReadableFile file(Name);
    if (!file.IsOpen()) {
        return result;
    }
    result.Opened = true;
    const std::size_t wanted = std::min(file.Size(), ChipBytes(LastAddress));
    while (result.Count < wanted) {
        const ssize_t got =
            read(file.Fd(), WorkBuffer.data() + result.Count, wanted - result.Count);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        result.Count += static_cast<std::size_t>(got);
    }
    return result;
}

bool SaveBinFile(const std::string& Name, const Image& WorkBuffer, std::uint16_t LastAddress) {
    const std::string_view bytes(reinterpret_cast<const char*>(WorkBuffer.data()),
                                 ChipBytes(LastAddress));
    return ReplaceFile(Name, bytes);
}

} // namespace data
