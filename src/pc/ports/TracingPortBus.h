#pragma once
// Passes every access on to another bus and appends it to a trace file, one line each:
// "<microseconds since program start> <w|r> <address, upper-case hex> <byte, 2 hex digits>",
// for example "10452 w 37A 1D". Each line goes out in one write, so the file is complete up
// to the last access even if the program is killed, and writing is safe from a signal handler.
#include "pc/clock/Clock.h"
#include "pc/ports/PortBus.h"

#include <cstdint>
#include <string>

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

    // The line for one access, without its line break.
    static std::string FormatLine(std::uint64_t micros, bool write, std::uint16_t address,
                                  std::uint8_t value);

private:
    void Record(bool write, std::uint16_t address, std::uint8_t value);

    PortBus& inner_;
    Clock& clock_;
    int fd_;
};

} // namespace pc
