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
#include <vector>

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
    // Every run holds accesses whose times never go back, the lines rising through the trace.
    int lineBefore = 0;
    std::vector<wave::PortAccess> all;
    for (const wave::TraceRun& run : trace.runs) {
        if (run.accesses.empty()) {
            std::abort();
        }
        std::uint64_t before = 0;
        for (const wave::PortAccess& access : run.accesses) {
            if (access.micros < before || access.line <= lineBefore || access.line > lines) {
                std::abort();
            }
            before = access.micros;
            lineBefore = access.line;
        }
        all.insert(all.end(), run.accesses.begin(), run.accesses.end());
        const wave::PortChoice choice = wave::ChoosePort(run.accesses, std::nullopt);
        if (!choice.error) {
            (void)wave::MakeWaveform(run.accesses, choice.base, "fuzz");
        }
    }
    // Written out again with a marker before each run, the runs read the same.
    std::string written;
    for (const wave::TraceRun& run : trace.runs) {
        written += "# run " + run.marker + "\n" + Written(run.accesses);
    }
    std::istringstream again(written);
    const wave::Trace reread = wave::ReadTrace(again);
    if (reread.error || reread.runs.size() != trace.runs.size()) {
        std::abort();
    }
    std::size_t at = 0;
    for (const wave::TraceRun& run : reread.runs) {
        for (const wave::PortAccess& b : run.accesses) {
            const wave::PortAccess& a = all[at++];
            if (a.micros != b.micros || a.write != b.write || a.address != b.address ||
                a.value != b.value) {
                std::abort();
            }
        }
    }
    if (at != all.size()) {
        std::abort();
    }
    return 0;
}
