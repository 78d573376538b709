#pragma once
// The programmer board's wiring to the parallel port, for both programs' drivers and for any
// tool that turns a trace of port accesses into the board's lines. The board has two registers
// fed from the data lines: its data latch (DataByte, for the chip's port P1) takes them when
// STROBE falls, its control register (ControlByte) when STROBE rises. Three more control pins
// switch the chip's P3.2 and the supply of its RST/VPP pin; four status pins carry one half of
// P1 through a multiplexer, and a fifth the chip's ready line.
//
// PortLines, as cipovar's transfer takes it, holds the wanted levels of the four control pins,
// each at its pin's bit of the control register.
#include "pc/ports/ParallelPort.h"

#include <bit>
#include <cstdint>

namespace pc::wiring {

// ControlByte, the board's control register.
inline constexpr std::uint8_t kP33 = 0x01;
inline constexpr std::uint8_t kP34 = 0x02;
inline constexpr std::uint8_t kP35 = 0x04;
inline constexpr std::uint8_t kP37 = 0x08;
inline constexpr std::uint8_t kNibbleSelect = 0x10; // 1: the status pins carry P1.7-P1.4
inline constexpr std::uint8_t kLatchOff = 0x20;     // 1: the data latch leaves P1 to the chip
inline constexpr std::uint8_t kXtal1 = 0x40;
inline constexpr std::uint8_t kVcc = 0x80; // chip supply on
// The chip's mode pins, and their pattern for the chip erase (P3.3 high, the others low).
inline constexpr std::uint8_t kModePins = kP33 | kP34 | kP35 | kP37;
inline constexpr std::uint8_t kEraseMode = kP33;

// Connector pins.
inline constexpr int kRegisterClockPin = 1; // STROBE
inline constexpr int kProgPin = 14;         // P3.2, the chip's programming strobe /PROG
inline constexpr int kRst12OffPin = 16;     // low: 12 V on RST/VPP, whatever pin 17 is
inline constexpr int kRst5OffPin = 17;      // low (and pin 16 high): 5 V on RST/VPP
inline constexpr int kReadyPin = 15;        // P3.1, RDY/BSY: high ready
// The multiplexer's outputs, nibble bit 0 to 3: P1.4-P1.7 or P1.0-P1.3.
inline constexpr int kNibblePins[] = {13, 12, 11, 10};

// PortLines bits.
inline constexpr std::uint8_t kPortLinesClock = PinMask(kRegisterClockPin);
inline constexpr std::uint8_t kPortLinesProg = PinMask(kProgPin);
inline constexpr std::uint8_t kPortLinesRst12Off = PinMask(kRst12OffPin);
inline constexpr std::uint8_t kPortLinesRst5Off = PinMask(kRst5OffPin);

// The nibble (0-15) the multiplexer shows in a status register value.
constexpr int NibbleOf(std::uint8_t status) {
    int nibble = 0;
    for (int i = 0; i < 4; ++i) {
        nibble |= PinLevel(status, kNibblePins[i]) << i;
    }
    return nibble;
}

// cipovar's transfer writes the port's interrupt enable as 1 in both control writes.
constexpr std::uint8_t TransferControl(std::uint8_t PortLines, bool clockHigh) {
    return ControlRegisterValue(
        static_cast<std::uint8_t>(PortLines | (clockHigh ? kPortLinesClock : 0)), true);
}

struct BoardTransfer {
    std::uint8_t DataByte;
    std::uint8_t ControlByte;
    std::uint8_t PortLines;
};
// The board at rest: chip unpowered, RST/VPP at 0 V, P3.2 low, data latch off.
inline constexpr BoardTransfer kIdleTransfer{0x00, kLatchOff,
                                             kPortLinesRst12Off | kPortLinesRst5Off};

// True when a control register value has a programming pulse under way: P3.2 low with 12 V on
// RST/VPP.
constexpr bool PulseUnderWay(std::uint8_t controlRegister) {
    return PinLevel(controlRegister, kProgPin) == 0 && PinLevel(controlRegister, kRst12OffPin) == 0;
}

// The same value with P3.2 high: the pulse ended, everything else as it was (STROBE too, so the
// board's registers keep their bytes).
constexpr std::uint8_t EndPulse(std::uint8_t controlRegister) {
    return static_cast<std::uint8_t>(controlRegister ^ PinMask(kProgPin));
}

// One transfer as port writes: DataByte as STROBE falls, the transfer's pause, ControlByte as
// it rises. write(register, value) and pause() must stick to system calls: this runs from
// signal handlers and from a process that outlives the program too.
template <typename Write, typename Pause>
void WriteTransfer(const BoardTransfer& transfer, Write write, Pause pause) {
    write(PortRegister::Data, transfer.DataByte);
    write(PortRegister::Control, TransferControl(transfer.PortLines, false));
    pause();
    write(PortRegister::Data, transfer.ControlByte);
    write(PortRegister::Control, TransferControl(transfer.PortLines, true));
}

// The idle transfer, for a program on its way out (a real port, and the simulated board, which
// must be left as a real one would), then the data lines at 0.
template <typename Write, typename Pause> void WriteIdleTransfer(Write write, Pause pause) {
    WriteTransfer(kIdleTransfer, write, pause);
    write(PortRegister::Data, 0x00);
}

// The chip's 12 V hold after PROG rises (tGHSL), the longest a byte's write takes, and the
// erase pulse.
inline constexpr std::uint64_t kVppHoldMicros = 10;
inline constexpr std::uint64_t kByteWriteMaxMicros = 2000;
inline constexpr std::uint64_t kErasePulseMicros = 10000;

// A write cycle (a byte or a lock bit) counts as ended when RDY/BSY reads ready after it has
// read busy. A chip shows busy within microseconds of PROG's rise; when it has not within
// kBusySeenMicros (a ready line that is open, stuck high, or slow), the cycle is given the
// longest write time from PROG's rise before ready counts.
inline constexpr std::uint64_t kBusySeenMicros = 100;
enum class WriteCycleRead : std::uint8_t {
    Busy,             // RDY/BSY busy
    Ended,            // ready after busy, or ready once the longest write time has passed
    ReadyWithoutBusy, // ready, never busy: wait until kByteWriteMaxMicros from PROG's rise
    NotYetBusy,       // ready so soon after PROG's rise that the chip may not show busy yet
};
// One read of RDY/BSY, `sinceRise` microseconds after PROG rose, with `busySeen` from the
// reads before it.
constexpr WriteCycleRead ReadWriteCycle(bool ready, bool busySeen, std::uint64_t sinceRise) {
    if (!ready) {
        return WriteCycleRead::Busy;
    }
    if (busySeen || sinceRise >= kByteWriteMaxMicros) {
        return WriteCycleRead::Ended;
    }
    return sinceRise >= kBusySeenMicros ? WriteCycleRead::ReadyWithoutBusy
                                        : WriteCycleRead::NotYetBusy;
}

// The idle transfer for a program on its way out that cannot wait (an abort): a programming
// pulse under way (`controlRegister` is the value last written) is ended first, and 12 V held
// twice tGHSL after it; the write cycle that follows is not waited for. wait(micros) must
// stick to system calls, as write and pause do.
template <typename Write, typename Pause, typename Wait>
void WriteIdleEndingAPulse(std::uint8_t controlRegister, Write write, Pause pause, Wait wait) {
    if (PulseUnderWay(controlRegister)) {
        write(PortRegister::Control, EndPulse(controlRegister));
        wait(2 * kVppHoldMicros);
    }
    WriteIdleTransfer(write, pause);
}

// Powers the chip down from whatever state the last transfer left it in, for a program that
// can no longer do it itself: a programming pulse under way ends (PROG rises, the data held;
// an erase pulse first lasts its 10 ms from now, since when it began is not known), 12 V
// stays for tGHSL and for as long as a byte's write may take, then the board's own
// power-down transfers follow: the latch lets go of P1, RST/VPP to 5 V, to 0 V, VCC off, and
// the data lines at 0. wait(micros) must stick to system calls, as write and pause do.
template <typename Write, typename Pause, typename Wait>
void WritePowerDown(const BoardTransfer& last, std::uint64_t progHighMicros, Write write,
                    Pause pause, Wait wait) {
    const bool twelveVolts = (last.PortLines & kPortLinesRst12Off) == 0;
    std::uint8_t lines = last.PortLines;
    std::uint8_t control = last.ControlByte;
    if (!twelveVolts && (control & kLatchOff) == 0) {
        // No pulse to end: the latch lets go first, before a rising PROG could let a chip that
        // reads drive P1 against it.
        control |= kLatchOff;
        WriteTransfer({0x00, control, lines}, write, pause);
    }
    if ((lines & kPortLinesProg) == 0) {
        if (twelveVolts && (control & kModePins) == kEraseMode) {
            wait(kErasePulseMicros);
        }
        lines |= kPortLinesProg;
        WriteTransfer({last.DataByte, control, lines}, write, pause);
        progHighMicros = 0;
    }
    // A byte or lock bit may be in its write cycle whenever the chip is powered, 12 V on or
    // not (cipmenu switches it off right after the pulse and waits for ready in a read mode):
    // the longest write time passes from PROG's rise before RST goes low.
    if ((twelveVolts || (control & kVcc) != 0) &&
        progHighMicros < kVppHoldMicros + kByteWriteMaxMicros) {
        wait(kVppHoldMicros + kByteWriteMaxMicros - progHighMicros);
    }
    // The latch lets go in the mode the chip is in; the mode changes only once RST/VPP is off
    // 12 V.
    control |= kLatchOff;
    WriteTransfer({0x00, control, lines}, write, pause);
    constexpr std::uint8_t kRstHigh = kPortLinesRst12Off | kPortLinesProg;
    constexpr std::uint8_t kRstOff = kPortLinesRst12Off | kPortLinesRst5Off | kPortLinesProg;
    const std::uint8_t powered = (control & kVcc) | kLatchOff;
    WriteTransfer({0x00, powered, kRstHigh}, write, pause);
    WriteTransfer({0x00, powered, kRstOff}, write, pause);
    WriteIdleTransfer(write, pause);
}

// Every board line as a row a program can walk: where it is found and whether its level is the
// complement of the bit. For port pins the register and bit are the connector table's.
enum class LineSource : std::uint8_t { DataByte, ControlByte, PortPin };
struct BoardLine {
    const char* name;
    LineSource source;
    PortRegister reg; // the register written or read: data for both board registers
    int bit;          // of DataByte, ControlByte or the register
    bool inverted;
    int pin; // connector pin; 0 for the board's registers
};

constexpr BoardLine RegisterLine(const char* name, LineSource source, std::uint8_t mask) {
    return {name, source, PortRegister::Data, std::countr_zero(mask), false, 0};
}
constexpr BoardLine PinLine(const char* name, int pin) {
    const ConnectorPin& entry = FindPin(pin);
    return {name, LineSource::PortPin, entry.reg, entry.bit, entry.inverted, pin};
}

inline constexpr BoardLine kBoardLines[] = {
    RegisterLine("P1.0", LineSource::DataByte, 1u << 0),
    RegisterLine("P1.1", LineSource::DataByte, 1u << 1),
    RegisterLine("P1.2", LineSource::DataByte, 1u << 2),
    RegisterLine("P1.3", LineSource::DataByte, 1u << 3),
    RegisterLine("P1.4", LineSource::DataByte, 1u << 4),
    RegisterLine("P1.5", LineSource::DataByte, 1u << 5),
    RegisterLine("P1.6", LineSource::DataByte, 1u << 6),
    RegisterLine("P1.7", LineSource::DataByte, 1u << 7),
    RegisterLine("P3.3", LineSource::ControlByte, kP33),
    RegisterLine("P3.4", LineSource::ControlByte, kP34),
    RegisterLine("P3.5", LineSource::ControlByte, kP35),
    RegisterLine("P3.7", LineSource::ControlByte, kP37),
    RegisterLine("NIBBLE SELECT", LineSource::ControlByte, kNibbleSelect),
    RegisterLine("LATCH OFF", LineSource::ControlByte, kLatchOff),
    RegisterLine("XTAL1", LineSource::ControlByte, kXtal1),
    RegisterLine("VCC", LineSource::ControlByte, kVcc),
    PinLine("REGISTER CLOCK", kRegisterClockPin),
    PinLine("P3.2 /PROG", kProgPin),
    PinLine("RST 12V OFF", kRst12OffPin),
    PinLine("RST 5V OFF", kRst5OffPin),
    PinLine("NIBBLE 0", kNibblePins[0]),
    PinLine("NIBBLE 1", kNibblePins[1]),
    PinLine("NIBBLE 2", kNibblePins[2]),
    PinLine("NIBBLE 3", kNibblePins[3]),
    PinLine("P3.1 RDY/BSY", kReadyPin),
};

// The transfers as the board's users know them: PortLines 6 (RST high, P3.2 high) goes out as
// 0x1D with the clock low and 0x1C with it high; the idle 12 as 0x17 and 0x16.
static_assert(TransferControl(6, false) == 0x1D && TransferControl(6, true) == 0x1C);
static_assert(kIdleTransfer.PortLines == 12 && kIdleTransfer.ControlByte == 0x20);
static_assert(TransferControl(kIdleTransfer.PortLines, false) == 0x17 &&
              TransferControl(kIdleTransfer.PortLines, true) == 0x16);
static_assert(kPortLinesProg == 2 && kPortLinesRst12Off == 4 && kPortLinesRst5Off == 8);
// Status 0x78 (four data pins, ERROR and BUSY high) shows nibble 15, 0x80 nibble 0, 0x58 13.
static_assert(NibbleOf(0x78) == 0xF && NibbleOf(0x80) == 0 && NibbleOf(0x58) == 0xD);
static_assert(PinMask(kReadyPin) == 0x08);
// cipovar's pulse (PortLines 0, STROBE high: 0x1A) and cipmenu's (0x03) end as 0x18 and 0x01;
// P3.2 low at 5 V (0x1E) or with RST off is no pulse.
static_assert(PulseUnderWay(TransferControl(0, true)) && PulseUnderWay(0x03));
static_assert(EndPulse(TransferControl(0, true)) == TransferControl(kPortLinesProg, true));
static_assert(EndPulse(0x03) == 0x01);
static_assert(!PulseUnderWay(TransferControl(kPortLinesRst12Off, true)) &&
              !PulseUnderWay(TransferControl(kPortLinesProg, true)));

} // namespace pc::wiring
