#pragma once
// Passes every access on to another bus and appends it to a trace file, one line each:
// "<microseconds since program start> <w|r> <address, upper-case hex> <byte, 2 hex digits>",
// for example "10452 w 37A 1D". A system call per access would cost a few per cent of a chip
// run, so whole lines are gathered and written out every 50 ms or so, at the end, and through
// Flush, which is safe from a signal handler (the program's exit guard calls it on every way
// out it can catch). A write to the file takes tens of microseconds, so none is made inside a
// timed stretch: the lines that are due go out when the next stretch begins or after it.
#include "pc/clock/Clock.h"
#include "pc/ports/PortBus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

class TracingPortBus final : public PortBus {
public:
    // Takes an open file descriptor (appending) and closes it at the end.
    TracingPortBus(PortBus& inner, Clock& clock, int fd);
    ~TracingPortBus() override;
    TracingPortBus(const TracingPortBus&) = delete;
    TracingPortBus& operator=(const TracingPortBus&) = delete;

    void Out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t In(std::uint16_t address) override;

    void BeginTimedStretch() override;
    void EndTimedStretch() override;

    // Writes out the lines gathered so far.
    void Flush();
    // Adds a remark line ("# <text>") after the lines gathered so far.
    void Remark(std::string_view text);

    // The line for one access, without its line break.
    static std::string FormatLine(std::uint64_t micros, bool write, std::uint16_t address,
                                  std::uint8_t value);

private:
    void Record(bool write, std::uint16_t address, std::uint8_t value);
    // Writes out the lines when 50 ms have passed since the last time or the buffer is half
    // full, so that a stretch begun now has the other half for its lines.
    void FlushIfDue(std::uint64_t now);

    // Many times what the longest stretch (a chip that stays busy for 10 ms, its ready line
    // polled) records.
    static constexpr std::size_t kBufferSize = 65536;
    static constexpr std::uint64_t kFlushMicros = 50000;

    PortBus& inner_;
    Clock& clock_;
    int fd_;
    char buffer_[kBufferSize];
    std::size_t used_ = 0; // only whole lines stand below it
    std::uint64_t lastFlushMicros_ = 0;
    int stretchDepth_ = 0;
};

} // namespace pc
