#include "data/ByteStream.h"

#include <cerrno>
#include <unistd.h>

namespace data {

bool FdByteStream::ReadNext(std::uint8_t& byte) {
    if (next_ == filled_) {
        ssize_t got = 0;
        do {
            got = read(fd_, buffer_, sizeof buffer_);
        } while (got < 0 && errno == EINTR);
        if (got <= 0) {
            return false;
        }
        filled_ = static_cast<std::size_t>(got);
        next_ = 0;
    }
    byte = buffer_[next_++];
    return true;
}

} // namespace data
