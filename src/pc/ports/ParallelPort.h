#pragma once
// The PC's standard parallel port, as a program that drives a board on it sees it: the three
// standard bases, the three registers, the register bit of every connector pin the board uses,
// and which of them the port's hardware inverts between the pin and its bit. One table, for
// the drivers, the backends and any tool that reads a trace of register accesses.
#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// The I/O bases of LPT1 to LPT3.
inline constexpr std::uint16_t kParallelPortBases[] = {0x378, 0x278, 0x3BC};

// A register, numbered by its offset from the base.
enum class PortRegister : std::uint8_t { Data = 0, Status = 1, Control = 2 };

constexpr std::uint16_t RegisterAddress(std::uint16_t base, PortRegister reg) {
    return static_cast<std::uint16_t>(base + static_cast<std::uint16_t>(reg));
}

struct ConnectorPin {
    int pin;          // number on the 25-pin connector
    const char* name; // the printer-port name of its signal
    PortRegister reg;
    int bit;
    bool inverted; // the register bit is the complement of the pin's level
};

inline constexpr ConnectorPin kConnectorPins[] = {
    {1, "STROBE", PortRegister::Control, 0, true},
    {2, "D0", PortRegister::Data, 0, false},
    {3, "D1", PortRegister::Data, 1, false},
    {4, "D2", PortRegister::Data, 2, false},
    {5, "D3", PortRegister::Data, 3, false},
    {6, "D4", PortRegister::Data, 4, false},
    {7, "D5", PortRegister::Data, 5, false},
    {8, "D6", PortRegister::Data, 6, false},
    {9, "D7", PortRegister::Data, 7, false},
    {10, "ACK", PortRegister::Status, 6, false},
    {11, "BUSY", PortRegister::Status, 7, true},
    {12, "PAPER END", PortRegister::Status, 5, false},
    {13, "SELECT", PortRegister::Status, 4, false},
    {14, "AUTOFEED", PortRegister::Control, 1, true},
    {15, "ERROR", PortRegister::Status, 3, false},
    {16, "INIT", PortRegister::Control, 2, false},
    {17, "SELECT IN", PortRegister::Control, 3, true},
};

// The entry of a connector pin; a pin the table does not hold does not compile where the
// answer is needed at compile time.
constexpr const ConnectorPin& FindPin(int pin) {
    for (const ConnectorPin& entry : kConnectorPins) {
        if (entry.pin == pin) {
            return entry;
        }
    }
    throw "no such connector pin";
}

// The pin's bit in its register.
constexpr std::uint8_t PinMask(int pin) {
    return static_cast<std::uint8_t>(1u << FindPin(pin).bit);
}

// The bits of a register that the port inverts.
constexpr std::uint8_t InvertedBits(PortRegister reg) {
    unsigned bits = 0;
    for (const ConnectorPin& entry : kConnectorPins) {
        if (entry.reg == reg && entry.inverted) {
            bits |= 1u << entry.bit;
        }
    }
    return static_cast<std::uint8_t>(bits);
}

// The bits of a register that belong to a connector pin.
constexpr std::uint8_t PinBits(PortRegister reg) {
    unsigned bits = 0;
    for (const ConnectorPin& entry : kConnectorPins) {
        if (entry.reg == reg) {
            bits |= 1u << entry.bit;
        }
    }
    return static_cast<std::uint8_t>(bits);
}

// The level (0 or 1) of a pin in a value of its register.
constexpr int PinLevel(std::uint8_t registerValue, int pin) {
    const ConnectorPin& entry = FindPin(pin);
    return ((registerValue >> entry.bit) & 1) ^ (entry.inverted ? 1 : 0);
}

// Control register bit 4 enables the port's interrupt on ACK; bit 5 set would turn the data
// lines into inputs, so a program that drives a board writes it 0.
inline constexpr std::uint8_t kControlInterruptEnable = 0x10;
inline constexpr std::uint8_t kControlDataReverse = 0x20;

// The control register value for the given pin levels, each level at its pin's register bit.
constexpr std::uint8_t ControlRegisterValue(std::uint8_t pinLevels, bool interruptEnable) {
    return static_cast<std::uint8_t>(pinLevels ^ InvertedBits(PortRegister::Control) ^
                                     (interruptEnable ? kControlInterruptEnable : 0));
}

// The status register of a port with nothing attached: every input pin high (so BUSY reads 0),
// the three bits without a pin 1.
inline constexpr std::uint8_t kStatusOpen = 0x7F;

static_assert(InvertedBits(PortRegister::Control) == 0x0B, "STROBE, AUTOFEED and SELECT IN");
static_assert(InvertedBits(PortRegister::Status) == 0x80, "BUSY");
static_assert(PinBits(PortRegister::Control) == 0x0F && PinBits(PortRegister::Status) == 0xF8);
static_assert((kStatusOpen & PinBits(PortRegister::Status)) ==
                  (PinBits(PortRegister::Status) ^ InvertedBits(PortRegister::Status)),
              "every input pin high");
static_assert((kStatusOpen & ~PinBits(PortRegister::Status)) == 0x07);

// "LPT1 (0x378)" for a standard base; the address for any other.
std::string PortName(std::uint16_t base);
// The same for a port the program knows by a standard base whose hardware sits at another
// address (a PCI card's port): "LPT1 (0xD010)".
std::string PortName(std::uint16_t base, std::uint32_t deviceBase);

} // namespace pc
