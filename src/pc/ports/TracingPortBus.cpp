#include "pc/ports/TracingPortBus.h"

#include <cerrno>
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
    ::close(fd_);
}

std::string TracingPortBus::FormatLine(std::uint64_t micros, bool write, std::uint16_t address,
                                       std::uint8_t value) {
    char line[48];
    return std::string(line, Format(line, micros, write, address, value));
}

void TracingPortBus::Record(bool write, std::uint16_t address, std::uint8_t value) {
    char line[48];
    std::size_t n = Format(line, clock_.MonotonicMicros(), write, address, value);
    line[n++] = '\n';
    while (::write(fd_, line, n) < 0 && errno == EINTR) {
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
