#pragma once
// Replays a port trace (CIPOVAR_TRACE) on a fresh simulated board on the virtual clock: the
// evidence of a run checked against the board's protocol. The board starts from the chip file
// as it was before the run, and is left holding what the trace put into it.
#include "pc/clock/VirtualClock.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace test_support {

struct Replay {
    bool opened = false; // the trace file exists
    std::string badLine; // the first line that is no access, or goes back in time
    int accesses = 0;
    bool idle = false; // the board's state after the last access
    std::vector<sim::ViolationKind> violations;
    std::string violationsText;
    // Departures from the datasheet's figures that a chip takes (a pulse over 110 us, ...).
    std::vector<sim::ViolationKind> notes;
    std::string notesText;
    // The wall-clock time of the last run's stamp 0 (microseconds since the epoch), from its
    // "# run" remark; 0 without one.
    std::int64_t runStartMicros = 0;
    std::uint64_t lastMicros = 0; // the last access's stamp
};

// An abort cannot wait: its way out ends a pulse under way and holds 12 V after it, but powers
// the chip down at once, so the one byte or lock bit whose write cycle it meets is lost. What
// a trace of an abort may show beyond a clean run.
inline bool AtMostTheWriteUnderWayCut(const std::vector<sim::ViolationKind>& violations) {
    return violations.empty() ||
           violations == std::vector<sim::ViolationKind>{sim::ViolationKind::PowerOffDuringWrite};
}

// The time since the epoch in microseconds that a "# run <date> <time> <UTC offset> ..." remark
// gives; 0 for a line that is no such remark.
inline std::int64_t RunRemarkMicros(const std::string& line) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
    char sign = 0;
    int offsetHours = 0, offsetMinutes = 0;
    if (std::sscanf(line.c_str(), "# run %d-%d-%d %d:%d:%d.%d %c%2d%2d", &year, &month, &day, &hour,
                    &minute, &second, &micros, &sign, &offsetHours, &offsetMinutes) != 10) {
        return 0;
    }
    std::tm utc{};
    utc.tm_year = year - 1900;
    utc.tm_mon = month - 1;
    utc.tm_mday = day;
    utc.tm_hour = hour;
    utc.tm_min = minute;
    utc.tm_sec = second;
    const std::int64_t offset = (offsetHours * 60 + offsetMinutes) * 60 * (sign == '-' ? -1 : 1);
    return (static_cast<std::int64_t>(timegm(&utc)) - offset) * 1'000'000 + micros;
}

// `replayChip` is the chip file the board keeps (written with `chipBefore` first when that is
// not empty); compare it with the run's own chip file afterwards.
inline Replay ReplayTrace(const std::string& trace, const std::string& simOptions,
                          const std::string& chipBefore, const std::string& replayChip) {
    if (!chipBefore.empty()) {
        std::ofstream(replayChip, std::ios::binary) << chipBefore;
    }
    Replay replay;
    pc::VirtualClock clock;
    sim::SimBoard board(clock, sim::ParseSimOptions(simOptions).options, replayChip);
    // The trace stamps whole microseconds.
    board.SetTimeResolution(1000);
    std::ifstream in(trace);
    replay.opened = static_cast<bool>(in);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with('#')) {
            if (const std::int64_t start = RunRemarkMicros(line); start != 0) {
                replay.runStartMicros = start;
            }
            continue; // a remark
        }
        unsigned long long micros = 0;
        char kind = 0;
        unsigned address = 0, value = 0;
        if (std::sscanf(line.c_str(), "%llu %c %x %x", &micros, &kind, &address, &value) != 4 ||
            (kind != 'w' && kind != 'r') || micros < clock.MonotonicMicros()) {
            replay.badLine = line;
            break;
        }
        clock.AdvanceMicros(micros - clock.MonotonicMicros());
        if (kind == 'w') {
            board.Out(static_cast<std::uint16_t>(address), static_cast<std::uint8_t>(value));
        } else {
            // The recorded answer rules on RDY/BSY (status bit 3): a stamp can come late.
            if ((address & 3) == 1 && (value & 0x08) != 0) {
                board.ReadyObserved();
            }
            board.In(static_cast<std::uint16_t>(address));
        }
        ++replay.accesses;
        replay.lastMicros = micros;
    }
    replay.idle = board.Idle();
    for (const sim::Violation& v : board.Violations()) {
        replay.violations.push_back(v.kind);
    }
    replay.violationsText = board.ViolationsText();
    for (const sim::Violation& v : board.Notes()) {
        replay.notes.push_back(v.kind);
    }
    replay.notesText = board.NotesText();
    if (!replay.notes.empty()) {
        // One line per kind: how often, and the first.
        std::printf("Datasheet notes of the replayed trace %s:\n", trace.c_str());
        std::map<sim::ViolationKind, int> counts;
        for (const sim::Violation& v : board.Notes()) {
            if (counts[v.kind]++ == 0) {
                std::printf("  %s, first at %llu us (address %u): %s\n", sim::KindName(v.kind),
                            static_cast<unsigned long long>(v.micros), v.address, v.text.c_str());
            }
        }
        for (const auto& [kind, count] : counts) {
            std::printf("  %s: %d in all\n", sim::KindName(kind), count);
        }
    }
    return replay; // the board saves its chip as it goes
}

} // namespace test_support
