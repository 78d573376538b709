#pragma once
// What the tests share about the preloaded stand-in for the kernel's parallel-port driver: the
// variables that put it under a program, its record of calls read back, and a port trace
// reduced to its accesses for comparing two runs.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace stand_in {

// The variables for a program whose LPT1 (and with `ports` 2 LPT2 too) is the stand-in's
// device in `folder` (parport0, parport1); `failure` is one of PPDEV_STANDIN_FAIL's injections
// (empty for none), `base` the base address the kernel reports for the first (empty: none).
inline test_support::Environment PortEnvironment(const std::string& folder,
                                                 const std::string& failure = "",
                                                 const std::string& base = "", int ports = 1) {
    test_support::Environment environment{{"CIPOVAR_BOARD", "ppdev"},
                                          {"LD_PRELOAD", PPDEV_STANDIN_LIBRARY},
                                          {"PPDEV_STANDIN_RECORD", folder + "/calls.txt"}};
    std::string devices;
    for (int i = 0; i < ports; ++i) {
        const std::string device = folder + "/parport" + std::to_string(i);
        // The node exists, as a real one would: the automatic choice of the backend looks
        // for it.
        std::ofstream{device};
        environment.Set("CIPOVAR_PARPORT_" + std::to_string(i + 1), device);
        devices += (i == 0 ? "" : ":") + device;
    }
    environment.Set("PPDEV_STANDIN_DEVICE", devices);
    if (!failure.empty()) {
        environment.Set("PPDEV_STANDIN_FAIL", failure);
    }
    if (!base.empty()) {
        environment.Set("PPDEV_STANDIN_BASE", base);
    }
    return environment;
}

// The stand-in's record of the calls made in `folder`, one per line.
inline std::vector<std::string> Calls(const std::string& folder) {
    std::ifstream in(folder + "/calls.txt");
    std::vector<std::string> calls;
    for (std::string line; std::getline(in, line);) {
        calls.push_back(line);
    }
    return calls;
}

// The accesses of a port trace without their times ("w 37A 1D"), remarks left out. A chip that
// is busy is asked again until it is ready, and how often (whether at all) it is found busy
// depends on time alone: a run of the same read giving the same answer counts once, and a read
// that finds the chip busy (status bit 3 low) right before one of the same register that finds
// it ready with nothing else changed is left out. (The boards behind both runs record any
// access made while the chip was busy.)
inline std::vector<std::string> Accesses(const std::string& trace) {
    std::ifstream in(trace);
    std::vector<std::string> accesses;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::string access = line.substr(line.find(' ') + 1);
        if (access[0] == 'r' && !accesses.empty()) {
            std::string& last = accesses.back();
            const std::size_t split = access.rfind(' ');
            if (last == access) {
                continue;
            }
            const bool sameRegister = last.compare(0, split, access, 0, split) == 0;
            const unsigned before = std::stoul(last.substr(split + 1), nullptr, 16);
            const unsigned now = std::stoul(access.substr(split + 1), nullptr, 16);
            if (sameRegister && (before & 0x08) == 0 && now == (before | 0x08)) {
                last = access;
                continue;
            }
        }
        accesses.push_back(access);
    }
    return accesses;
}

// The first place two access lists part, for a failure message.
inline std::string FirstDifference(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    std::ostringstream text;
    text << "access " << i << " of " << a.size() << " / " << b.size() << ": "
         << (i < a.size() ? a[i] : "(end)") << " / " << (i < b.size() ? b[i] : "(end)");
    return text.str();
}

} // namespace stand_in
