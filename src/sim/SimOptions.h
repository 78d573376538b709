#pragma once
// What is in the simulated socket and which faults the simulated board has, as CIPOVAR_SIM
// names them: comma-separated items chip=1051|2051|4051|8k|16k|none, board=absent, mux=stuck,
// ready=never, weak=ADDR (repeatable), erase-tries=N, and a slow board prog-rise=US,
// vpp-rise=US, settle=US.
#include "pc/ports/ChipTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The chips the simulated socket can hold are those of the programs' chip table; chip= takes
// their short type. Their programming times are the simulated chip's own (Chip.h).
using ChipModel = pc::ChipType;

struct SimOptions {
    const ChipModel* chip = &pc::UsualChipType(); // nullptr: empty socket
    bool boardAbsent = false;                     // nothing on the port at all
    bool muxStuck = false;                        // the multiplexer always passes P1.3-P1.0
    bool neverReady = false;                      // RDY/BSY never comes back after a byte write
    std::vector<std::uint32_t> weakAddresses;     // bytes that will not program
    unsigned eraseTries = 1;                      // erase pulses needed before the chip is erased
    // A slow board, in microseconds (0: the lines follow the port at once). PROG reaches high
    // this long after the port write (an open-collector AUTOFEED with its pull-up);
    std::uint32_t progRiseMicros = 0;
    // RST/VPP reaches 12 V, and leaves it, this long after the switch (the board's transistors);
    std::uint32_t vppRiseMicros = 0;
    // P1 holds the chip's new output this long after it changed (the chip's weak pull-ups); a
    // read before gives the old level.
    std::uint32_t settleMicros = 0;
};

struct ParsedSimOptions {
    SimOptions options;
    std::vector<std::string> errors; // one clear line per item that was not understood
};

ParsedSimOptions ParseSimOptions(std::string_view text);

// "AT89C2051 (2048 bajtu)" or "prazdna patice", with the faults, for telling the user in the
// current language.
std::string Describe(const SimOptions& options);

} // namespace sim
