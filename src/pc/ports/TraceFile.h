#pragma once
// Opening the file a port trace goes to, so that it can never hold the program up: a regular
// file (appended to; made where missing), a FIFO (opened only when a reader has it open, since
// waiting for one would hang the start) or a character device such as /dev/null. Anything else,
// and a file this user may not write, is refused before it is opened. An existing file with
// no write bit at all counts as read-only even for root, who could write it, so that a file a
// user protected is never appended to. The descriptor never blocks.
#include <cstdint>
#include <string>

namespace pc {

struct TraceOpening {
    int fd = -1;         // the descriptor, or -1
    std::string problem; // why there is none, in a few words: "<path> neni ..."
};

TraceOpening OpenTraceFile(const std::string& path);

// The remark that opens a run's lines: "run <date> <time with microseconds> <UTC offset>
// <program>", the time being that of the trace's stamp 0, which is `sinceStartMicros` ago.
std::string RunRemark(std::uint64_t sinceStartMicros, const std::string& program);

} // namespace pc
