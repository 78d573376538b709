#pragma once
// Replays a port trace (CIPOVAR_TRACE's format) on a fresh simulated board on the virtual clock,
// so a test of a real run can check what the board saw: no protocol violation, the board left
// idle, and the chip holding what the run left in it.
#include "pc/clock/VirtualClock.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace trace_replay {

struct Replayed {
    int accesses = 0;
    bool idle = false;
    std::vector<sim::ViolationKind> violations;
    std::string violationsText;
};

// chipFile: the chip file the replayed board starts from and leaves its chip in.
inline Replayed Replay(const std::string& tracePath, const std::string& simOptions,
                       const std::string& chipFile) {
    Replayed result;
    pc::VirtualClock clock;
    sim::SimBoard board(clock, sim::ParseSimOptions(simOptions).options, chipFile);
    std::ifstream trace(tracePath);
    EXPECT_TRUE(trace) << "no trace written";
    std::string line;
    while (std::getline(trace, line)) {
        unsigned long long micros = 0;
        char kind = 0;
        unsigned address = 0, value = 0;
        if (std::sscanf(line.c_str(), "%llu %c %x %x", &micros, &kind, &address, &value) != 4) {
            ADD_FAILURE() << "not a trace line: " << line;
            break;
        }
        if (micros < clock.MonotonicMicros()) {
            ADD_FAILURE() << "time goes backwards: " << line;
            break;
        }
        clock.AdvanceMicros(micros - clock.MonotonicMicros());
        if (kind == 'w') {
            board.Out(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value));
        } else if (kind == 'r') {
            board.In(static_cast<std::uint16_t>(address));
        } else {
            ADD_FAILURE() << "neither a write nor a read: " << line;
            break;
        }
        ++result.accesses;
    }
    result.idle = board.Idle();
    for (const sim::Violation& v : board.Violations()) {
        result.violations.push_back(v.kind);
    }
    result.violationsText = board.ViolationsText();
    return result;
}

} // namespace trace_replay
