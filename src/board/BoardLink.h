#pragma once
// The lowest layer of the board driver: the port's base address, one timed transfer of the
// three bytes that set every board line, the board's input lines, and the calibrated waits.
#include "pc/clock/Clock.h"
#include "pc/console/Console.h"
#include "pc/ports/PortBus.h"

#include <cstdint>
#include <string>

namespace board {

// The pause of one transfer between its two halves, in seconds; the chip operations hold a
// programming pulse for it as well.
inline constexpr double kTransferPause = 1.0e-4;

struct BoardState {
    std::uint8_t DataByte = 0;
    std::uint8_t ControlByte = 0;
    std::uint8_t PortLines = 0;
};

class BoardLink {
public:
    BoardLink(pc::PortBus& bus, pc::Clock& clock, pc::Console& console);

    // 0x378, 0x278 or 0x3BC for PortIndex 0, 1, 2; any other index keeps the base as it was.
    void SetPortBase(std::uint16_t PortIndex);
    std::uint16_t PortBase() const { return portBase_; }

    // One transfer: data, control (STROBE low), kTransferPause, data, control (STROBE high).
    // The fast mode shortens the pause to what the board needs.
    void SetLines(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    void SetTransferPause(double Seconds) { transferPause_ = Seconds; }
    // At least this long between the end of one transfer (STROBE high) and the next (0: none
    // but what the program takes anyway).
    void SetTransferGap(double Seconds) { transferGap_ = Seconds; }
    // The four control pins alone, in one write with STROBE high: the board's registers keep
    // their bytes (a programming pulse of the fast mode, timed by Delay alone).
    void SetPortLines(std::uint8_t PortLines);
    const BoardState& State() const { return state_; }

    // The four multiplexer lines in bits 7-4.
    std::uint8_t ReadNibble();
    // The raw status register; bit 3 is the chip's RDY/BSY line.
    std::uint8_t ReadStatus();
    // Empty while transfers reach the selected port (or have not been tried); otherwise why
    // they do not, naming the port and the cause.
    std::string PortFailure();
    // The base address of the hardware behind the port in use (see pc::PortBus::DeviceBase).
    std::uint32_t DeviceBase() { return bus_.DeviceBase(portBase_); }

    void DelayLoop(std::uint16_t High, std::uint16_t Low);
    // Busy-waits at least Seconds, and ends soon after they have passed.
    void Delay(double Seconds);
    // The calibrated count for Seconds: Seconds x 655360000 / TimerCalibration, rounded; 0
    // before calibration.
    std::int32_t DelayTurns(double Seconds) const;
    void WaitMillis(std::uint32_t millis);

    enum class Calibration { Done, ProgramEnds };
    // Measures TimerCalibration with its console texts; ProgramEnds after the internal-error
    // text and a key press (the program then ends with exit code 0).
    Calibration CalibrateTimer();
    double TimerCalibration() const { return timerCalibration_; }

    pc::Clock& GetClock() { return clock_; }
    // A stretch whose timing the chip depends on: the port layer does no slow work inside.
    [[nodiscard]] pc::TimedStretch Timed() { return pc::TimedStretch(bus_); }

private:
    pc::PortBus& bus_;
    pc::Clock& clock_;
    pc::Console& console_;
    std::uint16_t portBase_ = 0;
    BoardState state_;
    double timerCalibration_ = 0.0;
    double transferPause_ = kTransferPause;
    double transferGap_ = 0.0;
    std::uint64_t transferEndNanos_ = 0; // the last transfer's STROBE rise
    bool toldNoPort_ = false;

    // True when PortBase names a port; otherwise tells the user once that nothing reaches one.
    bool PortSelected();
};

} // namespace board
