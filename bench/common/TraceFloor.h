#pragma once
// The port trace of a run (CIPOVAR_TRACE's format) read back, its transfers counted, and the
// floor the board protocol sets for them:
//   transfers x 100 us + power-ups x 10 ms + programming pulses x 100 us
//   + written bytes x 2 ms + erase and lock-bit pulses x 11 ms,
// and the chip's own limit for the same work: written bytes x (the simulated chip's 1.2 ms byte
// write + a 50 us pulse).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

struct Access {
    unsigned long long micros = 0; // since the program started
    char kind = 0;                 // 'w' or 'r'
    unsigned address = 0;
    unsigned value = 0;
};

inline std::vector<Access> ReadTrace(const std::string& path) {
    std::vector<Access> accesses;
    std::ifstream trace(path);
    std::string line;
    while (std::getline(trace, line)) {
        Access a;
        if (std::sscanf(line.c_str(), "%llu %c %x %x", &a.micros, &a.kind, &a.address, &a.value) ==
            4) {
            accesses.push_back(a);
        }
    }
    return accesses;
}

struct TraceCounts {
    long transfers = 0;
    long powerUps = 0;
    long programmingPulses = 0; // one per written byte
    long longPulses = 0;        // erase and lock bits
    long accesses = 0;
    unsigned long long firstMicros = 0;
    unsigned long long lastMicros = 0;
    std::vector<unsigned long long> writePulseMicros; // each write pulse, as the trace times it
};

// Counts accesses [begin, end). A transfer is data, control with STROBE low, data, control with
// STROBE high; the port inverts STROBE, so its register bit is 1 while the pin is low. A
// control write with STROBE high after another (the fast mode's programming pulse, which moves
// the control pins alone) is no transfer. Pulses are counted from the pins: P3.2 low with 12 V
// on RST/VPP, in the mode the board's control register holds.
inline TraceCounts CountTrace(const std::vector<Access>& accesses, std::size_t begin,
                              std::size_t end) {
    TraceCounts counts;
    unsigned data = 0;
    bool vccOn = false;
    unsigned boardControl = 0x20;
    bool pulsing = false; // P3.2 low with 12 V on RST/VPP
    bool writePulse = false;
    bool strobeLow = false;
    unsigned long long pulseStart = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const Access& a = accesses[i];
        if (counts.accesses++ == 0) {
            counts.firstMicros = a.micros;
        }
        counts.lastMicros = a.micros;
        if (a.kind != 'w') {
            continue;
        }
        if ((a.address & 3) == 2) {
            const unsigned lines = (a.value ^ 0x1B) & 0x0E;
            // 12 V (INIT low, whatever the 5 V switch) with P3.2 low.
            const bool low = (lines & 0x04) == 0 && (lines & 0x02) == 0;
            if (low && !pulsing) {
                // The mode pins: write code, or chip erase and the two lock bits.
                const unsigned mode = boardControl & 0x0F;
                pulseStart = a.micros;
                writePulse = mode == 0x0E;
                if (writePulse) {
                    ++counts.programmingPulses;
                } else if (mode == 0x01 || mode == 0x0F || mode == 0x03) {
                    ++counts.longPulses;
                }
            } else if (!low && pulsing && writePulse) {
                counts.writePulseMicros.push_back(a.micros - pulseStart);
            }
            pulsing = low;
        }
        if ((a.address & 3) == 0) {
            data = a.value;
        } else if ((a.address & 3) == 2 && (a.value & 1) != 0) {
            strobeLow = true;
        } else if ((a.address & 3) == 2 && strobeLow) {
            strobeLow = false;
            const unsigned controlByte = data;
            boardControl = controlByte;
            ++counts.transfers;
            const bool vcc = (controlByte & 0x80) != 0;
            counts.powerUps += vcc && !vccOn ? 1 : 0;
            vccOn = vcc;
        }
    }
    return counts;
}

inline double ChipLimitSeconds(const TraceCounts& c) {
    return c.programmingPulses * (1.2e-3 + 50e-6);
}

inline double ProtocolFloorSeconds(const TraceCounts& c) {
    return c.transfers * 100e-6 + c.powerUps * 10e-3 + c.programmingPulses * (100e-6 + 2e-3) +
           c.longPulses * 11e-3;
}

} // namespace bench
