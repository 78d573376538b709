#include "sim/SimOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(SimOptions, ItemsOfTheVariableSelectTheChipAndTheFaults) {
    EXPECT_STREQ(sim::ParseSimOptions("").options.chip->name, "AT89C2051");
    const struct {
        const char* text;
        const char* chip; // nullptr: empty socket
        std::size_t size;
    } chips[] = {{"chip=1051", "AT89C1051", 1024},
                 {"chip=2051", "AT89C2051", 2048},
                 {"chip=4051", "AT89C4051", 4096},
                 {"chip=8k", "simulovany procesor 8 KB", 8192},
                 {"chip=16k", "simulovany procesor 16 KB", 16384},
                 {"chip=none", nullptr, 0}};
    for (const auto& c : chips) {
        const sim::ParsedSimOptions parsed = sim::ParseSimOptions(c.text);
        EXPECT_TRUE(parsed.errors.empty()) << c.text;
        if (c.chip == nullptr) {
            EXPECT_EQ(parsed.options.chip, nullptr);
        } else {
            ASSERT_NE(parsed.options.chip, nullptr) << c.text;
            EXPECT_EQ(pc::ChipTypeName(*parsed.options.chip), c.chip);
            EXPECT_EQ(parsed.options.chip->bytes, c.size);
        }
    }

    const sim::ParsedSimOptions all = sim::ParseSimOptions(
        " chip=4051, board=absent,mux=stuck,ready=never,weak=17,weak=0x7FF,erase-tries=3,"
        "prog-rise=5,vpp-rise=50,settle=0x10 ");
    EXPECT_TRUE(all.errors.empty());
    EXPECT_STREQ(all.options.chip->name, "AT89C4051");
    EXPECT_TRUE(all.options.boardAbsent);
    EXPECT_TRUE(all.options.muxStuck);
    EXPECT_TRUE(all.options.neverReady);
    EXPECT_EQ(all.options.weakAddresses, (std::vector<std::uint32_t>{17, 0x7FF}));
    EXPECT_EQ(all.options.eraseTries, 3u);
    EXPECT_EQ(all.options.progRiseMicros, 5u);
    EXPECT_EQ(all.options.vppRiseMicros, 50u);
    EXPECT_EQ(all.options.settleMicros, 16u);
    const sim::SimOptions none = sim::ParseSimOptions("").options;
    EXPECT_EQ(none.progRiseMicros + none.vppRiseMicros + none.settleMicros, 0u)
        << "the lines follow the port at once unless told";
}

TEST(SimOptions, ItemsNotUnderstoodAreNamedAndTheRestStillApplies) {
    const char* bad[] = {
        "chip=2052",  "board=present", "mux",           "weak=",          "weak=0x",
        "weak=12k",   "weak=16384",    "erase-tries=0", "erase-tries=-1", "fast=yes",
        "prog-rise=", "settle=fast",   "vpp-rise=1001"};
    for (const char* item : bad) {
        const sim::ParsedSimOptions parsed =
            sim::ParseSimOptions(std::string("chip=1051,") + item + ",ready=never");
        ASSERT_EQ(parsed.errors.size(), 1u) << item;
        EXPECT_NE(parsed.errors[0].find(item), std::string::npos) << parsed.errors[0];
        // The known items by the names the help gives them.
        EXPECT_NE(parsed.errors[0].find("weak=ADRESA"), std::string::npos) << parsed.errors[0];
        EXPECT_STREQ(parsed.options.chip->name, "AT89C1051");
        EXPECT_TRUE(parsed.options.neverReady);
    }
}

} // namespace
