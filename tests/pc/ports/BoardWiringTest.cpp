#include "pc/ports/BoardWiring.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

namespace {

// A tool that walks the table must find each line once, each port pin where the connector
// table puts it, and each place taken by one line only.
TEST(BoardWiring, EveryLineHasOnePlaceAndPinsAgreeWithThePort) {
    std::set<std::string> names;
    std::set<std::tuple<int, int, int>> places;
    for (const pc::wiring::BoardLine& line : pc::wiring::kBoardLines) {
        EXPECT_TRUE(names.insert(line.name).second) << line.name;
        const int source = static_cast<int>(line.source);
        if (line.source == pc::wiring::LineSource::PortPin) {
            const pc::ConnectorPin& pin = pc::FindPin(line.pin);
            EXPECT_EQ(line.reg, pin.reg) << line.name;
            EXPECT_EQ(line.bit, pin.bit) << line.name;
            EXPECT_EQ(line.inverted, pin.inverted) << line.name;
            EXPECT_NE(line.reg, pc::PortRegister::Data) << line.name;
        } else {
            EXPECT_EQ(line.pin, 0) << line.name;
            EXPECT_EQ(line.reg, pc::PortRegister::Data) << line.name;
        }
        EXPECT_TRUE(places.insert({source, static_cast<int>(line.reg), line.bit}).second)
            << line.name;
    }
    // Eight bits of each board register, and the nine port pins the board uses.
    EXPECT_EQ(names.size(), 8u + 8u + 9u);
}

} // namespace
