#pragma once
// Every output line of the programmer board as a flag of its own, and the bytes composed from
// them for one transfer; the inputs as the last status read left them.
#include <cstdint>

namespace menuprog {

struct BoardLines {
    // Into ControlByte, bit 0 upwards.
    int P33 = 0;               // P3.3, shown as "INT1:"
    int P34 = 0;               // P3.4, "T0:"
    int P35 = 0;               // P3.5, "T1:"
    int P37 = 0;               // P3.7, "P37:"
    int NibbleSelect = 0;      // 1: the status inputs carry P1.7-P1.4, 0: P1.3-P1.0
    int P1Release = 0;         // 1: the board leaves P1 to the chip
    int Xtal = 0;              // XTAL1; a 0-1-0 pulse moves the chip's address counter on
    int Vcc = 0;               // chip supply
    std::uint8_t DataBits = 0; // DataByte, bit i to P1.i
    // Into the control register.
    int Prog = 0;       // level of P3.2 (PROG)
    int Rst12 = 0;      // 12 V on RST
    int Rst5 = 0;       // 5 V on RST
    int LatchPhase = 0; // 1 while ControlByte is on the data register

    // Inputs.
    int Ready = 0; // RDY/BSY: 1 ready
    int In0 = 0, In1 = 0, In2 = 0, In3 = 0;

    std::uint8_t ControlByte() const {
        return static_cast<std::uint8_t>(P33 | P34 << 1 | P35 << 2 | P37 << 3 | NibbleSelect << 4 |
                                         P1Release << 5 | Xtal << 6 | Vcc << 7);
    }
    std::uint8_t DataByte() const { return DataBits; }
    // Written to the control register as it stands: the port's inversions are in here.
    std::uint8_t ControlRegister() const {
        return static_cast<std::uint8_t>((1 - LatchPhase) + 2 * (1 - Prog) + 4 * (1 - Rst12) +
                                         8 * Rst5);
    }
    void SetDataBits(std::uint8_t byte) { DataBits = byte; }
    int Nibble() const { return In0 + 2 * In1 + 4 * In2 + 8 * In3; }
};

} // namespace menuprog
