// Any text as CIPOVAR_SIM: the parse gives a simulated board the simulator can build (a chip of
// the chip table or none, weak bytes inside the largest chip, a bounded number of erase tries),
// names every item it skips with the variable's name, and an item it took means the same
// wherever it stands in the list.
#include "sim/SimOptions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const sim::ParsedSimOptions parsed = sim::ParseSimOptions(text);
    const sim::SimOptions& options = parsed.options;
    const auto chips = pc::ChipTypes();
    if (options.chip != nullptr &&
        std::none_of(chips.begin(), chips.end(),
                     [&options](const pc::ChipType& chip) { return &chip == options.chip; })) {
        std::abort();
    }
    if (std::any_of(options.weakAddresses.begin(), options.weakAddresses.end(),
                    [](std::uint32_t address) { return address >= 16384; }) ||
        options.eraseTries < 1 || options.eraseTries > 1000) {
        std::abort();
    }
    for (const std::string& error : parsed.errors) {
        if (!error.starts_with("CIPOVAR_SIM: ")) {
            std::abort();
        }
    }
    if (sim::Describe(options).empty()) {
        std::abort();
    }
    // The same list with an item of no effect before and after it parses to the same board.
    const sim::ParsedSimOptions framed = sim::ParseSimOptions(", " + text + " ,");
    const sim::SimOptions& again = framed.options;
    if (again.chip != options.chip || again.boardAbsent != options.boardAbsent ||
        again.muxStuck != options.muxStuck || again.neverReady != options.neverReady ||
        again.weakAddresses != options.weakAddresses || again.eraseTries != options.eraseTries ||
        framed.errors.size() != parsed.errors.size()) {
        std::abort();
    }
    return 0;
}
