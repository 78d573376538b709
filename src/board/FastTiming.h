#pragma once
// The times of the fast programming mode: the chip's datasheet (programming characteristics,
// 12-volt mode) with a margin of at least two, and the board's own needs. The board switches
// 12 V through transistors, which take up to 20 us either way.
#include <cstdint>

namespace board {

struct FastTiming {
    // STROBE low inside a transfer: the board's two registers need nanoseconds. It is also
    // how long XTAL1 stays high (tIHIL 200 ns) and how long a status read comes after a
    // transfer.
    double transferPause = 1.0e-6;
    double enableSetUp = 2.0e-6;       // the mode pins, then 12 V (tEHSH 1 us)
    double vppSetUp = 40.0e-6;         // 12 V switched on, then PROG low (20 us + tSHGL 10 us)
    double dataSetUp = 2.0e-6;         // P1, then PROG low (tDVGL 1 us)
    double writePulse = 50.0e-6;       // byte and lock-bit pulse (tGLGH 1 to 110 us)
    std::uint32_t eraseMillis = 20;    // erase pulse (10 ms)
    double readyToIncrement = 2.0e-6;  // RDY/BSY high, then the address step (tBHIH 1 us)
    double vppHold = 20.0e-6;          // PROG high, then 12 V off (tGHSL 10 us)
    double vppSwitch = 20.0e-6;        // 12 V off, then anything else changes
    double dataValid = 2.0e-6;         // the chip's output changed, then P1 read (tELQV 1 us)
    std::uint64_t readyPollMicros = 2; // RDY/BSY is polled from right after PROG rises
};

} // namespace board
