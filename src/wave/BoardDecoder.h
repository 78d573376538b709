#pragma once
// The programmer board's lines as a trace of port accesses drives them, walked from the wiring
// tables the programs use: every connector pin, every line of the board's two registers and of
// its port pins, and the RST/VPP level as two lines, one for 5 V and one for 12 V. A register
// never written, a register of the board never latched and a status never read are unknown.
#include "pc/ports/BoardWiring.h"
#include "wave/TraceReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wave {

enum class Level : char { Low = '0', High = '1', Unknown = 'x' };

struct Signal {
    std::string scope; // "port" for the connector pins, "board" for the board's lines
    std::string name;  // a name without spaces or dots, which every viewer takes
};

// The board's port: the one standard parallel port the trace's accesses go to, or the one asked
// for when a trace drives several (cipmenu can move to another port while it runs).
struct PortChoice {
    std::uint16_t base = 0;
    std::optional<TraceError> error;
};
PortChoice ChoosePort(const std::vector<PortAccess>& accesses,
                      std::optional<std::uint16_t> wanted = std::nullopt);

// The base of the standard port that has the address among its registers.
std::optional<std::uint16_t> PortBaseOf(std::uint16_t address);

class BoardDecoder {
public:
    explicit BoardDecoder(std::uint16_t base);

    // The signals, in the order of Levels.
    const std::vector<Signal>& Signals() const { return signals_; }

    // Takes one access; accesses to other ports change nothing.
    void Apply(const PortAccess& access);

    // Every signal's level after the accesses taken so far.
    std::vector<Level> Levels() const;

private:
    enum class Source : std::uint8_t { ConnectorPin, BoardLine, Rst5Volts, Rst12Volts };
    struct Probe {
        Source source;
        const pc::ConnectorPin* pin;
        const pc::wiring::BoardLine* line;
    };

    Level PinLevel(pc::PortRegister reg, int pin) const;
    Level ProbeLevel(const Probe& probe) const;
    const std::optional<std::uint8_t>& Register(pc::PortRegister reg) const;
    void ControlWritten(std::uint8_t value);

    std::uint16_t base_;
    std::vector<Signal> signals_;
    std::vector<Probe> probes_;
    // The port's registers: data and control as last written, status as last read.
    std::optional<std::uint8_t> data_;
    std::optional<std::uint8_t> control_;
    std::optional<std::uint8_t> status_;
    // The board's two registers, as last latched.
    struct BoardRegisters {
        std::optional<std::uint8_t> DataByte;
        std::optional<std::uint8_t> ControlByte;
    } board_;
};

} // namespace wave
