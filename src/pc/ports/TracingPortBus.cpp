#include "pc/ports/TracingPortBus.h"

#include "pc/exit/ExitGuard.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace pc {
namespace {

// Writes the number in decimal digits; returns their count.
std::size_t Decimal(char* out, std::uint64_t number) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    std::size_t n = 0;
    while (count > 0) {
        out[n++] = digits[--count];
    }
    return n;
}

// Copies the text; returns its length.
std::size_t Text(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return text.size();
}

// Formats without the C library's locale or locks; returns the length.
std::size_t Format(char* out, std::uint64_t micros, bool write, std::uint16_t address,
                   std::uint8_t value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::size_t n = Decimal(out, micros);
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

// The number of line breaks in bytes.
std::uint64_t Lines(const char* bytes, std::size_t count) {
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < count; ++i) {
        lines += bytes[i] == '\n' ? 1 : 0;
    }
    return lines;
}

// The remark of lines lost, with its line break.
std::size_t FormatLost(char* out, std::uint64_t lines) {
    std::size_t n = Text(out, "# lost ");
    n += Decimal(out + n, lines);
    return n + Text(out + n, " lines\n");
}

} // namespace

TracingPortBus::TracingPortBus(PortBus& inner, Clock& clock, int fd, const BoardMirror* mirror,
                               WriteFailed writeFailed)
    : inner_(inner), clock_(clock), fd_(fd), mirror_(mirror), writeFailed_(std::move(writeFailed)) {
    // Shared and anonymous: a process forked from this one sees the lines held; only the
    // pages that lines reach are ever given memory.
    void* memory =
        ::mmap(nullptr, sizeof(Held), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        ::close(fd_);
        throw std::bad_alloc();
    }
    held_ = static_cast<Held*>(memory);
    new (&held_->used) std::atomic<std::size_t>(0);
    new (&held_->lost) std::atomic<std::uint64_t>(0);
}

TracingPortBus::~TracingPortBus() {
    Finish(kEndWaitMillis);
    if (error_ != 0 && !errorTold_ && writeFailed_) {
        errorTold_ = true;
        writeFailed_(error_);
    }
    ::close(fd_);
    ::munmap(held_, sizeof(Held));
}

void TracingPortBus::Failed(int error) {
    if (error_ == 0) {
        error_ = error;
    }
    // What cannot be written is lost; the run goes on, and later lines try again.
    held_->lost += Lines(held_->bytes, held_->used);
    held_->used = 0;
}

bool TracingPortBus::WriteHeld() {
    std::size_t done = 0;
    const std::size_t used = held_->used;
    bool blocked = false;
    while (done < used) {
        const ssize_t n = ::write(fd_, held_->bytes + done, used - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            blocked = true;
            break;
        }
        if (n <= 0) {
            // The bytes up to `done` are out; the rest goes with the error.
            std::memmove(held_->bytes, held_->bytes + done, used - done);
            held_->used = used - done;
            Failed(n < 0 ? errno : ENOSPC);
            return true;
        }
        done += static_cast<std::size_t>(n);
    }
    // A reader that took part of a line: the rest waits at the start for the next write.
    std::memmove(held_->bytes, held_->bytes + done, used - done);
    held_->used = used - done;
    return !blocked;
}

void TracingPortBus::Flush() {
    WriteHeld();
}

void TracingPortBus::Finish(std::uint32_t millis) {
    if (held_->lost != 0) {
        Append(nullptr, 0);
    }
    const std::uint64_t deadline = clock_.MonotonicMicros() + std::uint64_t{millis} * 1000;
    while (!WriteHeld()) {
        const std::uint64_t now = clock_.MonotonicMicros();
        if (now >= deadline) {
            break;
        }
        pollfd writable{fd_, POLLOUT, 0};
        const int waitMillis = static_cast<int>((deadline - now + 999) / 1000);
        if (::poll(&writable, 1, waitMillis) < 0 && errno != EINTR) {
            break;
        }
    }
    // A reader that never came back: what it did not take is lost.
    held_->lost += Lines(held_->bytes, held_->used);
    held_->used = 0;
}

std::string TracingPortBus::FormatLine(std::uint64_t micros, bool write, std::uint16_t address,
                                       std::uint8_t value) {
    char line[48];
    return std::string(line, Format(line, micros, write, address, value));
}

void TracingPortBus::Append(const char* line, std::size_t length) {
    const std::size_t used = held_->used;
    char lost[48];
    const std::uint64_t lostLines = held_->lost;
    const std::size_t lostLength = lostLines != 0 ? FormatLost(lost, lostLines) : 0;
    if (kCapacity - used < lostLength + length) {
        held_->lost += line != nullptr ? 1 : 0;
        return;
    }
    std::memcpy(held_->bytes + used, lost, lostLength);
    if (line != nullptr) {
        std::memcpy(held_->bytes + used + lostLength, line, length);
    }
    held_->lost -= lostLines;
    held_->used = used + lostLength + length;
}

void TracingPortBus::Remark(std::string_view text) {
    std::string line = "# " + std::string(text) + "\n";
    Append(line.data(), line.size());
}

bool TracingPortBus::AtRest() const {
    return stretchDepth_ == 0 && (mirror_ == nullptr || !mirror_->AnyPowered());
}

void TracingPortBus::Record(bool write, std::uint16_t address, std::uint8_t value) {
    const std::uint64_t now = clock_.MonotonicMicros();
    char line[48];
    std::size_t n = Format(line, now, write, address, value);
    line[n++] = '\n';
    if (kCapacity - held_->used < n + 48 && AtRest()) {
        Flush();
    }
    Append(line, n);
    FlushIfDue(now);
}

void TracingPortBus::FlushIfDue(std::uint64_t now) {
    const bool powered = mirror_ != nullptr && mirror_->AnyPowered();
    if (powered) {
        wasPowered_ = true;
        // A long operation: between two transfers, what the file takes without waiting.
        if (stretchDepth_ == 0 && held_->used >= kPoweredFlushBytes) {
            Flush();
        }
    }
    if (powered || stretchDepth_ != 0) {
        return; // not at rest
    }
    // Coming to rest, the lines of the whole operation go out at once.
    if (wasPowered_ || now - lastFlushMicros_ >= kFlushMicros || held_->used >= kFlushBytes) {
        wasPowered_ = false;
        Flush();
        lastFlushMicros_ = now;
    }
    if (error_ != 0 && !errorTold_ && writeFailed_ && !ExitGuard::RunningActions()) {
        errorTold_ = true;
        writeFailed_(error_);
    }
}

void TracingPortBus::BeginTimedStretch() {
    if (stretchDepth_ == 0) {
        FlushIfDue(clock_.MonotonicMicros());
    }
    ++stretchDepth_;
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
