#pragma once
// Protocol violations the simulated board notices: things a real chip or board would not
// survive, or would answer with undefined results. Tests assert that a correct sequence
// leaves none.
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
};

struct Violation {
    ViolationKind kind;
    std::uint64_t micros;  // when, on the board's clock
    std::uint32_t address; // the chip's address counter at the time
    std::string text;      // for a failing test's message
};

} // namespace sim
