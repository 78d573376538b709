#pragma once
// The board on each standard port as the last writes left it, kept in a page of memory that
// a process forked later shares: the port's two output registers and the board's two
// registers behind them (DataByte, taken when STROBE falls, and ControlByte, taken when it
// rises). From them a process that outlives the program knows whether the chip is powered and
// the last transfer's three bytes, to power it down however the program ended.
//
// A bus notes each write here before it makes it: a process that dies between the two leaves
// the mirror one write ahead of the board at most, which a power-down from the mirror's state
// covers just as well.
#include "pc/ports/BoardWiring.h"
#include "pc/ports/ParallelPort.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pc {

class BoardMirror {
public:
    BoardMirror();
    ~BoardMirror();
    BoardMirror(const BoardMirror&) = delete;
    BoardMirror& operator=(const BoardMirror&) = delete;

    // A write to a port register at `micros` on the program's clock; addresses outside the
    // standard ports are left alone.
    void Written(std::uint16_t address, std::uint8_t value, std::uint64_t micros);

    // The last transfer on a port (numbered as kParallelPortBases), as the board holds it; the
    // idle transfer before the first write.
    wiring::BoardTransfer Transfer(std::size_t port) const;
    // The chip on that port is supplied or its RST/VPP pin is not at 0 V.
    bool Powered(std::size_t port) const;
    // The chip on any port is powered.
    bool AnyPowered() const;
    // When PROG last rose on the port, on the program's clock.
    std::uint64_t ProgRoseMicros(std::size_t port) const;

    static constexpr std::size_t kPorts = std::size(kParallelPortBases);

private:
    struct Port {
        std::atomic<std::uint8_t> dataRegister;
        std::atomic<std::uint8_t> controlRegister;
        std::atomic<std::uint8_t> DataByte;
        std::atomic<std::uint8_t> ControlByte;
        std::atomic<std::uint64_t> progRoseMicros;
    };
    struct Page {
        Port ports[kPorts];
    };
    static_assert(std::atomic<std::uint8_t>::is_always_lock_free &&
                  std::atomic<std::uint64_t>::is_always_lock_free);

    Page* page_;
};

} // namespace pc
