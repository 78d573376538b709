#include "pc/ports/ParallelPort.h"

#include <cstdio>

namespace pc {

std::string PortName(std::uint16_t base) {
    return PortName(base, base);
}

std::string PortName(std::uint16_t base, std::uint32_t deviceBase) {
    char name[32];
    for (std::size_t i = 0; i < std::size(kParallelPortBases); ++i) {
        if (kParallelPortBases[i] == base) {
            std::snprintf(name, sizeof name, "LPT%zu (0x%03X)", i + 1, deviceBase);
            return name;
        }
    }
    std::snprintf(name, sizeof name, "(0x%03X)", deviceBase);
    return name;
}

} // namespace pc
