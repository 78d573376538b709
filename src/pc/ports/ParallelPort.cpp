#include "pc/ports/ParallelPort.h"

#include <cstdio>

namespace pc {

std::string PortName(std::uint16_t base) {
    char name[32];
    for (std::size_t i = 0; i < std::size(kParallelPortBases); ++i) {
        if (kParallelPortBases[i] == base) {
            std::snprintf(name, sizeof name, "LPT%zu (0x%03X)", i + 1, static_cast<unsigned>(base));
            return name;
        }
    }
    std::snprintf(name, sizeof name, "(0x%03X)", static_cast<unsigned>(base));
    return name;
}

} // namespace pc
