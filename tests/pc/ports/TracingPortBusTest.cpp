#include "pc/ports/TracingPortBus.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

TEST(TracingPortBus, LinesHaveTheFixedFormat) {
    const struct {
        std::uint64_t micros;
        bool write;
        std::uint16_t address;
        std::uint8_t value;
        const char* line;
    } cases[] = {{10452, true, 0x37A, 0x1D, "10452 w 37A 1D"},
                 {0, false, 0x379, 0x07, "0 r 379 07"},
                 {18446744073709551615u, true, 0x3BC, 0xFF, "18446744073709551615 w 3BC FF"},
                 {5, true, 0x0, 0xA0, "5 w 0 A0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(pc::TracingPortBus::FormatLine(c.micros, c.write, c.address, c.value), c.line);
    }
}

} // namespace
