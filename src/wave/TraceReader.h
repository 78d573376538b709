#pragma once
// Reads a port trace as the programs write it (CIPOVAR_TRACE): one register access a line,
// "<microseconds since the program's start> <w|r> <I/O address, hex> <byte, hex>", for example
// "10452 w 37A 1D". The whole trace is read and checked before anything is made of it, so a
// bad line is reported before any output exists.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wave {

struct PortAccess {
    std::uint64_t micros;
    bool write;
    std::uint16_t address;
    std::uint8_t value;
    int line; // in the trace, counted from 1
};

// What is wrong with a trace; line 0 when it is about no one line.
struct TraceError {
    int line;
    std::string message;
};

// One line of the trace. notBefore is the time of the line before it: the times of a trace never
// go back. Blank lines are no error and give no access.
struct ParsedLine {
    std::optional<PortAccess> access;
    std::optional<TraceError> error;
};
ParsedLine ParseTraceLine(std::string_view text, int line, std::uint64_t notBefore);

struct Trace {
    std::vector<PortAccess> accesses;
    std::optional<TraceError> error; // the first bad line; accesses are then incomplete
};
Trace ReadTrace(std::istream& in);

} // namespace wave
