#include "pc/ports/TracingPortBus.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pc {
namespace {

// Formats without the C library's locale or locks; returns the length.
std::size_t Format(char* out, std::uint64_t micros, bool write, std::uint16_t address,
                   std::uint8_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + micros % 10);
        micros /= 10;
    } while (micros != 0);
    std::size_t n = 0;
    while (count > 0) {
        out[n++] = digits[--count];
    }
    out[n++] = ' ';
    out[n++] = write ? 'w' : 'r';
    out[n++] = ' ';
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const int digit = (address >> shift) & 0xF;
        if (digit != 0 || started || shift == 0) {
            out[n++] = kHex[digit];
            started = true;
        }
    }
    out[n++] = ' ';
    out[n++] = kHex[value >> 4];
    out[n++] = kHex[value & 0xF];
    return n;
}

} // namespace

TracingPortBus::TracingPortBus(PortBus& inner, Clock& clock, int fd)
    : inner_(inner), clock_(clock), fd_(fd) {}

TracingPortBus::~TracingPortBus() {
    Flush();
    ::close(fd_);
}

void TracingPortBus::Flush() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // a full disk loses the trace, never the run
        }
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

std::string TracingPortBus::FormatLine(std::uint64_t micros, bool write, std::uint16_t address,
                                       std::uint8_t value) {
    char line[48];
    return std::string(line, Format(line, micros, write, address, value));
}

void TracingPortBus::Record(bool write, std::uint16_t address, std::uint8_t value) {
    const std::uint64_t now = clock_.MonotonicMicros();
    char line[48];
    std::size_t n = Format(line, now, write, address, value);
    line[n++] = '\n';
    if (kBufferSize - used_ < n) {
        Flush(); // only a stretch far longer than any the programs make comes here
    }
    std::memcpy(buffer_ + used_, line, n);
    used_ += n;
    if (stretchDepth_ == 0) {
        FlushIfDue(now);
    }
}

void TracingPortBus::Remark(std::string_view text) {
    const std::size_t n = text.size() + 3;
    if (n > kBufferSize / 4) {
        return; // a remark is a few words
    }
    if (kBufferSize - used_ < n) {
        Flush();
    }
    buffer_[used_++] = '#';
    buffer_[used_++] = ' ';
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
    buffer_[used_++] = '\n';
}

void TracingPortBus::FlushIfDue(std::uint64_t now) {
    if (now - lastFlushMicros_ >= kFlushMicros || used_ >= kBufferSize / 2) {
        Flush();
        lastFlushMicros_ = now;
    }
}

void TracingPortBus::BeginTimedStretch() {
    if (stretchDepth_++ == 0) {
        FlushIfDue(clock_.MonotonicMicros());
    }
}

void TracingPortBus::EndTimedStretch() {
    if (stretchDepth_ > 0) {
        --stretchDepth_;
    }
}

void TracingPortBus::Out(std::uint16_t address, std::uint8_t value) {
    inner_.Out(address, value);
    Record(true, address, value);
}

std::uint8_t TracingPortBus::In(std::uint16_t address) {
    const std::uint8_t value = inner_.In(address);
    Record(false, address, value);
    return value;
}

} // namespace pc
