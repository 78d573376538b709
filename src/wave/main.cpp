// cipovar-wave: turns a port trace of cipovar or cipmenu (CIPOVAR_TRACE) into a Value Change
// Dump of the programmer board's lines, for GTKWave or PulseView.
#include "pc/files/FileReplace.h"
#include "pc/ports/ParallelPort.h"
#include "wave/BoardDecoder.h"
#include "wave/TraceReader.h"
#include "wave/Waveform.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr char kUsage[] =
    "Usage: cipovar-wave [--port LPT1|LPT2|LPT3] <trace> <output.vcd>\n"
    "Turns a port trace written by cipovar or cipmenu (CIPOVAR_TRACE=<trace>) into a Value\n"
    "Change Dump of the programmer board's lines, for GTKWave or PulseView.\n"
    "  --port LPTn  the port whose accesses to show, when the trace drives several\n";

int Fail(const std::string& message) {
    std::cerr << "cipovar-wave: " << message << "\n";
    return 1;
}

int UsageError(const std::string& message) {
    std::cerr << "cipovar-wave: " << message << "\n" << kUsage;
    return 2;
}

std::optional<std::uint16_t> PortByName(const std::string& name) {
    for (std::size_t i = 0; i < std::size(pc::kParallelPortBases); ++i) {
        if (name == "LPT" + std::to_string(i + 1) || name == "lpt" + std::to_string(i + 1)) {
            return pc::kParallelPortBases[i];
        }
    }
    return std::nullopt;
}

std::string Where(const std::string& traceName, const wave::TraceError& error) {
    return error.line > 0 ? traceName + ":" + std::to_string(error.line) + ": " + error.message
                          : traceName + ": " + error.message;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> files;
    std::optional<std::uint16_t> port;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::cout << kUsage;
            return 0;
        }
        if (argument == "-V" || argument == "--version") {
            std::cout << CIPOVAR_VERSION_LINE "\n";
            return 0;
        }
        if (argument == "--port") {
            if (i + 1 == argc || !(port = PortByName(argv[i + 1]))) {
                return UsageError("--port takes LPT1, LPT2 or LPT3");
            }
            ++i;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return UsageError("unknown option " + argument);
        } else {
            files.push_back(argument);
        }
    }
    if (files.size() != 2) {
        return UsageError("a trace and an output file are needed");
    }
    const std::string& traceName = files[0];
    const std::string& outputName = files[1];

    std::ifstream in(traceName);
    if (!in) {
        return Fail(traceName + ": " + std::strerror(errno));
    }
    const wave::Trace trace = wave::ReadTrace(in);
    if (trace.error) {
        return Fail(Where(traceName, *trace.error));
    }
    const wave::PortChoice choice = wave::ChoosePort(trace.accesses, port);
    if (choice.error) {
        return Fail(Where(traceName, *choice.error));
    }
    const std::string dump = wave::MakeWaveform(trace.accesses, choice.base, traceName);
    // A failed write leaves whatever was there before, never half a dump.
    if (const pc::FileResult saved = pc::ReplaceFile(outputName, dump); saved.Failed()) {
        return Fail(outputName + ": " + std::strerror(saved.Error()));
    }
    return 0;
}
