#pragma once
// What the simulated board notices about the way it is driven. Violations are things a real
// chip or board would not survive, would answer with undefined results, or that break a time of
// the chip's datasheet (its programming characteristics, 12-volt mode); tests assert that a
// correct sequence leaves none. Notes are departures from the datasheet's figures that a chip
// takes in practice: tests report them, and a sequence paced by the datasheet leaves none.
#include <cstdint>
#include <string>

namespace sim {

enum class ViolationKind {
    ProgPulseInReadMode,    // PROG pulsed at 12 V while a read mode is selected
    ProgPulseInNoMode,      // PROG pulsed at 12 V with mode pins that select no mode
    TwelveVoltsWithoutVcc,  // 12 V on RST/VPP while the chip has no supply
    VccOffUnderTwelveVolts, // supply switched off with 12 V still on RST/VPP
    BusConflict,            // the data latch and the chip both drive P1
    WriteWhileBusy,         // a programming pulse while the last byte is still being written
    AddressStepWhileBusy,   // the address counter stepped while a byte is being written
    ShortErasePulse,        // an erase pulse shorter than 10 ms (the chip is not erased)
    PowerOffDuringWrite,    // VCC off or RST at 0 V before a byte's or lock bit's write cycle
                            // ended: that byte or lock bit stays unprogrammed
    ModeChangedUnderVpp,    // the mode pins left a programming mode with 12 V still on RST
    // The datasheet's times (minimum in brackets).
    ShortWritePulse,     // a byte or lock-bit pulse shorter than tGLGH (1 us): nothing programmed
    DataSetUp,           // P1 changed less than tDVGL (1 us) before PROG fell
    DataHold,            // P1 changed less than tGHDX (1 us) after PROG rose
    EnableSetUp,         // 12 V came less than tEHSH (1 us) after the write mode was selected
    VppSetUp,            // PROG fell less than tSHGL (10 us) after 12 V came, or before it
    VppHold,             // 12 V went less than tGHSL (10 us) after PROG rose, or during the pulse
    IncrementTooSoon,    // the address stepped less than tBHIH (1 us) after RDY/BSY went high
    ShortIncrementClock, // XTAL1 was high for less than tIHIL (200 ns)
    ReadBeforeDataValid, // P1 read less than tELQV (1 us) after the chip's output changed
    // Notes.
    LongWritePulse,       // a byte or lock-bit pulse longer than tGLGH's 110 us
    ModeSelectedUnderVpp, // a programming mode selected with 12 V already on RST/VPP: the
                          // datasheet selects the mode (and the data) first; the set-up times
                          // of the pulse that follows are then notes too
};

struct Violation {
    ViolationKind kind;
    std::uint64_t micros;  // when, on the board's clock
    std::uint32_t address; // the chip's address counter at the time
    std::string text;      // for a failing test's message
};

// The kind's name, e.g. "DataSetUp".
const char* KindName(ViolationKind kind);

} // namespace sim
