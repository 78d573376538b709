#include "wave/Waveform.h"

#include "wave/VcdWriter.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using wave::Level;
using wave::PortAccess;

TEST(VcdWriter, WritesOneBitWiresInTheirScopesAndOnlyWhatChanged) {
    std::string out;
    wave::VcdWriter writer(out, {{"port", "STROBE"}, {"port", "ACK"}, {"board", "VCC"}}, "a test",
                           "100 ns");
    writer.Change(5, {Level::Low, Level::Unknown, Level::Unknown});
    // The levels equal those at 5, so the expected text has no #6 at all. At 7 all three differ
    // and appear under one stamp.
    writer.Change(6, {Level::Low, Level::Unknown, Level::Unknown});
    writer.Change(7, {Level::High, Level::Low, Level::High});
    writer.End(17);
    EXPECT_EQ(out, "$comment\n  a test\n$end\n"
                   "$timescale 100 ns $end\n"
                   "$scope module port $end\n"
                   "$var wire 1 ! STROBE $end\n"
                   "$var wire 1 \" ACK $end\n"
                   "$upscope $end\n"
                   "$scope module board $end\n"
                   "$var wire 1 # VCC $end\n"
                   "$upscope $end\n"
                   "$enddefinitions $end\n"
                   "#0\n$dumpvars\nx!\nx\"\nx#\n$end\n"
                   "#5\n0!\n"
                   "#7\n1!\n0\"\n1#\n"
                   "#17\n");
}

// The declared wires of a dump: name -> identifier code.
std::map<std::string, std::string> Wires(const std::string& dump) {
    std::map<std::string, std::string> wires;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string var, type, width, code, name;
        // A declaration such as "$var wire 1 ! STROBE $end" yields the code "!" for STROBE.
        // Shorter header lines fail the extraction. Wires of the same name in different scopes
        // would overwrite each other here, so names must be unique.
        if (words >> var >> type >> width >> code >> name && var == "$var") {
            wires[name] = code;
        }
    }
    return wires;
}

// The times of a dump's value changes, in order.
std::vector<unsigned long> Times(const std::string& dump) {
    std::vector<unsigned long> times;
    std::istringstream lines(dump);
    for (std::string line; std::getline(lines, line);) {
        // A value change starts with its level, as in "1#", so a wire whose code is # is not taken
        // for a time.
        if (line.size() > 1 && line[0] == '#') {
            times.push_back(std::stoul(line.substr(1)));
        }
    }
    return times;
}

TEST(VcdWriter, ManySignalsGetIdentifiersOfTheirOwn) {
    std::vector<wave::Signal> signals;
    // One-character codes run out at 94, the printable ASCII characters without the space, so 200
    // signals force longer ones.
    for (int i = 0; i < 200; ++i) {
        signals.push_back({"board", "S" + std::to_string(i)});
    }
    std::string out;
    wave::VcdWriter writer(out, signals, "", "1 us");
    std::set<std::string> codes;
    for (const auto& [name, code] : Wires(out)) {
        codes.insert(code);
    }
    // The set drops duplicates, so both counts are 200 only if no two wires share a code.
    EXPECT_EQ(Wires(out).size(), 200u);
    EXPECT_EQ(codes.size(), 200u);
}

TEST(Waveform, AccessesOfOneMicrosecondKeepTheirOrderAndEveryEdge) {
    // STROBE high for no measurable time between two transfers, as a fast port makes it.
    const std::vector<PortAccess> trace{
        {100, true, 0x37A, 0x17, 1}, {200, true, 0x37A, 0x16, 2}, {200, true, 0x378, 0x00, 3},
        {200, true, 0x37A, 0x17, 4}, {300, true, 0x37A, 0x16, 5},
    };
    const std::string dump = wave::MakeWaveform(trace, 0x378, "t.txt");
    const std::string strobe = Wires(dump).at("STROBE");
    EXPECT_NE(dump.find("$timescale 100 ns $end"), std::string::npos);
    EXPECT_NE(dump.find("#1000\n0" + strobe + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("#2000\n1" + strobe + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("#2002\n0" + strobe + "\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("#3000\n1" + strobe + "\n"), std::string::npos) << dump;
    EXPECT_TRUE(dump.ends_with("#3010\n")) << "the last levels last a microsecond";
    EXPECT_NE(dump.find("zaznamu portu t.txt na LPT1 (0x378)"), std::string::npos);
}

TEST(Waveform, TimesOnlyGoForwardEvenWhenAMicrosecondHoldsMoreThanTenAccesses) {
    std::vector<PortAccess> trace;
    for (int i = 0; i < 12; ++i) {
        // Each value differs from the one before, so no access is lost for want of a change.
        trace.push_back({50, true, 0x378, static_cast<std::uint8_t>(i), i + 1});
    }
    trace.push_back({51, true, 0x378, 0xAA, 13});
    const std::string dump = wave::MakeWaveform(trace, 0x378, "t");
    const std::vector<unsigned long> times = Times(dump);
    ASSERT_GE(times.size(), 13u);
    for (std::size_t i = 1; i < times.size(); ++i) {
        EXPECT_LT(times[i - 1], times[i]);
    }
    // Index 0 is the initial dump at #0. The twelve accesses then take 500 to 511, and the one at
    // 51, due at 510, has to wait until 512.
    EXPECT_EQ(times[1], 500u);
    EXPECT_EQ(times[12], 511u) << "the eleventh and twelfth accesses spill past their microsecond";
    EXPECT_EQ(times[13], 512u) << "and the next microsecond's follows them";
}

} // namespace
