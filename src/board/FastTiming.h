#pragma once
// The times of the fast programming mode: the chip's datasheet (programming characteristics,
// 12-volt mode) with a margin of at least two, and what a slow board needs on top: PROG driven
// open-collector from AUTOFEED rises microseconds after its write, the board's transistors
// bring 12 V to RST/VPP (and take it away) in tens of microseconds, the chip's weak pull-ups
// raise P1 slowly, and a STROBE with a filter on the board wants more than a bus access.
#include <cstdint>

namespace board {

struct FastTiming {
    // STROBE low inside a transfer, and STROBE high between two transfers: 5 us each for a
    // slow STROBE line (the registers themselves need nanoseconds). XTAL1 stays high at least
    // this long (tIHIL 200 ns).
    double transferPause = 5.0e-6;
    double transferGap = 5.0e-6;
    double latchSetUp = 2.0e-6;       // the write mode with the latch off, then the latch on
                                      // (tEHQZ 1 us: the chip lets go of P1)
    double enableSetUp = 2.0e-6;      // the mode pins, then 12 V (tEHSH 1 us)
    double vppSetUp = 200.0e-6;       // 12 V switched on, then PROG low (tSHGL 10 us after
                                      // the transistors have brought it)
    double dataSetUp = 2.0e-6;        // P1, then PROG low (tDVGL 1 us)
    double writePulse = 25.0e-6;      // byte and lock-bit pulse (tGLGH 1 to 110 us): 80 us of
                                      // room for a preemption
    std::uint32_t eraseMillis = 20;   // erase pulse (10 ms)
    double readyToIncrement = 2.0e-6; // RDY/BSY high, then the address step (tBHIH 1 us)
    // PROG high, then 12 V off (tGHSL 10 us, and PROG's rise on a slow board); after a byte or
    // lock bit 12 V stays on until its write cycle has ended, far beyond that.
    double vppHold = 20.0e-6;
    double vppSwitch = 200.0e-6;       // 12 V switched off, then anything else changes
    double dataValid = 10.0e-6;        // the chip's output changed (mode, address, power),
                                       // then P1 read (tELQV 1 us, and the pull-ups)
    std::uint64_t readyPollMicros = 2; // RDY/BSY is polled from right after PROG rises
};

} // namespace board
