#pragma once
// Reads a port trace as the programs write it (CIPOVAR_TRACE): one register access a line,
// "<microseconds since the program's start> <w|r> <I/O address, hex> <byte, hex>", for example
// "10452 w 37A 1D". A line starting with "#" is a remark; "# run <date and time> <program>" marks
// where a program opened the trace. The programs append to the trace, so one file may hold
// several runs, each timed from its own program's start: a run begins at its marker, or where
// the time goes back. The whole trace is read and checked before anything is made of it, so a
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

// One line of the trace: an access, an error, or neither (a blank line or a remark; `marker`
// holds what follows "# run " on a run marker).
struct ParsedLine {
    std::optional<PortAccess> access;
    std::optional<TraceError> error;
    std::optional<std::string> marker;
};
ParsedLine ParseTraceLine(std::string_view text, int line);

// One program's run: its accesses in their order, the times never going back.
struct TraceRun {
    std::string marker;               // the date, time and program of its marker; empty without one
    std::vector<PortAccess> accesses; // never empty
};

struct Trace {
    // In the trace's order; a run marker that no access follows gives no run.
    std::vector<TraceRun> runs;
    std::optional<TraceError> error; // the first bad line; the runs are then incomplete
};
Trace ReadTrace(std::istream& in);

} // namespace wave
