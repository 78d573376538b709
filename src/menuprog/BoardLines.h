#pragma once
// Every output line of the programmer board as a flag of its own, and the bytes composed from
// them for one transfer; the inputs as the last status read left them.
#include "pc/ports/BoardWiring.h"

#include <cstdint>

namespace menuprog {

class BoardLines {
public:
    // Into ControlByte, bit 0 upwards.
    int P33 = 0;               // P3.3, shown as "INT1:"
    int P34 = 0;               // P3.4, "T0:"
    int P35 = 0;               // P3.5, "T1:"
    int P37 = 0;               // P3.7, "P37:"
    int NibbleSelect = 0;      // 1: the status inputs carry P1.7-P1.4, 0: P1.3-P1.0
    int P1Release = 0;         // 1: the board leaves P1 to the chip
    int Xtal = 0;              // XTAL1; a 0-1-0 pulse moves the chip's address counter on
    std::uint8_t DataBits = 0; // DataByte, bit i to P1.i
    // Into the control register.
    int Prog = 0;       // level of P3.2 (PROG)
    int LatchPhase = 0; // 1 while ControlByte is on the data register

    // Inputs.
    int Ready = 0; // RDY/BSY: 1 ready
    int In0 = 0, In1 = 0, In2 = 0, In3 = 0;

    // The chip's supply and RST/VPP, which decide whether the chip is powered and at 12 V,
    // change only through these transitions (the next transfer sends them).
    int Vcc() const { return vcc_; }     // chip supply, into ControlByte bit 7
    int Rst12() const { return rst12_; } // 12 V on RST
    int Rst5() const { return rst5_; }   // 5 V on RST
    void SupplyOn() { vcc_ = 1; }
    void SupplyOff() { vcc_ = 0; }
    constexpr void RstOff() {
        rst5_ = 0;
        rst12_ = 0;
    }
    constexpr void RstAt5V() {
        rst5_ = 1;
        rst12_ = 0;
    }
    // The 5 V switch goes off while 12 V is on.
    constexpr void RstAt12V() {
        rst5_ = 0;
        rst12_ = 1;
    }
    // Powered in any way: supply on or a voltage on RST.
    bool Powered() const { return vcc_ != 0 || rst5_ != 0 || rst12_ != 0; }

    constexpr std::uint8_t ControlByte() const {
        namespace wiring = pc::wiring;
        return static_cast<std::uint8_t>((P33 ? wiring::kP33 : 0) | (P34 ? wiring::kP34 : 0) |
                                         (P35 ? wiring::kP35 : 0) | (P37 ? wiring::kP37 : 0) |
                                         (NibbleSelect ? wiring::kNibbleSelect : 0) |
                                         (P1Release ? wiring::kLatchOff : 0) |
                                         (Xtal ? wiring::kXtal1 : 0) | (vcc_ ? wiring::kVcc : 0));
    }
    constexpr std::uint8_t DataByte() const { return DataBits; }
    // The control register value, with the port's inversions; the interrupt enable stays 0.
    constexpr std::uint8_t ControlRegister() const {
        namespace wiring = pc::wiring;
        const unsigned levels =
            (LatchPhase ? wiring::kPortLinesClock : 0) | (Prog ? wiring::kPortLinesProg : 0) |
            (rst12_ ? 0 : wiring::kPortLinesRst12Off) | (rst5_ ? 0 : wiring::kPortLinesRst5Off);
        return pc::ControlRegisterValue(static_cast<std::uint8_t>(levels), false);
    }
    void SetDataBits(std::uint8_t byte) { DataBits = byte; }
    int Nibble() const { return In0 + 2 * In1 + 4 * In2 + 8 * In3; }

private:
    int vcc_ = 0;
    int rst12_ = 0;
    int rst5_ = 0;
};

// With every flag 0 a transfer writes 0x06 and then 0x07 to the control register; the resting
// value is 0x0D with PROG high and RST at 5 V, 0x05 with RST off.
static_assert([] {
    BoardLines l;
    l.LatchPhase = 1;
    return l.ControlRegister();
}() == 0x06);
static_assert(BoardLines{}.ControlRegister() == 0x07);
static_assert([] {
    BoardLines l;
    l.Prog = 1;
    l.RstAt5V();
    return l.ControlRegister();
}() == 0x0D);
static_assert([] {
    BoardLines l;
    l.Prog = 1;
    return l.ControlRegister();
}() == 0x05);

} // namespace menuprog
