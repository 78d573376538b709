// Any bytes as a port trace for cipovar-wave: the reader names a bad line inside the trace or
// accepts it whole; what it accepts reads the same when written out again, and goes through
// the port choice and the waveform without fault.
#include "wave/BoardDecoder.h"
#include "wave/TraceReader.h"
#include "wave/Waveform.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string Written(const std::vector<wave::PortAccess>& accesses) {
    std::string text;
    char line[64];
    for (const wave::PortAccess& access : accesses) {
        std::snprintf(line, sizeof line, "%llu %c %X %02X\n",
                      static_cast<unsigned long long>(access.micros), access.write ? 'w' : 'r',
                      static_cast<unsigned>(access.address), static_cast<unsigned>(access.value));
        text += line;
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    const wave::Trace trace = wave::ReadTrace(in);
    const long lines = 1 + std::count(text.begin(), text.end(), '\n');
    if (trace.error) {
        if (trace.error->line < 0 || trace.error->line > lines || trace.error->message.empty()) {
            std::abort();
        }
        return 0;
    }
    std::uint64_t before = 0;
    int lineBefore = 0;
    for (const wave::PortAccess& access : trace.accesses) {
        if (access.micros < before || access.line <= lineBefore || access.line > lines) {
            std::abort();
        }
        before = access.micros;
        lineBefore = access.line;
    }
    std::istringstream again(Written(trace.accesses));
    const wave::Trace reread = wave::ReadTrace(again);
    if (reread.error || reread.accesses.size() != trace.accesses.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < trace.accesses.size(); ++i) {
        const wave::PortAccess& a = trace.accesses[i];
        const wave::PortAccess& b = reread.accesses[i];
        if (a.micros != b.micros || a.write != b.write || a.address != b.address ||
            a.value != b.value) {
            std::abort();
        }
    }
    const wave::PortChoice choice = wave::ChoosePort(trace.accesses, std::nullopt);
    if (!choice.error) {
        (void)wave::MakeWaveform(trace.accesses, choice.base, "fuzz");
    }
    return 0;
}
