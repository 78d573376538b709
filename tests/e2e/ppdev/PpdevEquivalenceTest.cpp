// The real programs on the path of a real port: every operation of the line mode, in both
// protocols, run once on the simulated board and once through ppdev with the stand-in for the
// kernel's driver (the same simulated board behind it). The two traces must be the same access
// for access, the chips the same afterwards, and the port must never have been asked for what
// the kernel would refuse or change.
#include "e2e/linemode/LineBench.h"
#include "e2e/ppdev/StandIn.h"

#include <gtest/gtest.h>

namespace {

using line_bench::Bench;
using line_bench::Bytes;

constexpr std::size_t kChip = 1024;

Bytes Example() {
    const std::string bin = test_support::ReadAll(CIPOVAR_EXAMPLES_DIR "/blink.bin");
    return line_bench::Padded(Bytes(bin.begin(), bin.end()), kChip);
}

struct LineCase {
    const char* name;
    std::vector<std::string> options; // after /LINE /NOASK /1KB and the protocol
    bool exampleBefore;               // the chip holds the example (else it is blank)
};

const std::string kExample = CIPOVAR_EXAMPLES_DIR "/blink.hex";

const LineCase kLineCases[] = {
    {"program", {kExample}, false},        {"program_over_data", {kExample}, true},
    {"read", {"/READ", "chip.hex"}, true}, {"verify", {"/VERIFY", kExample}, true},
    {"blank", {"/BLANK"}, true},           {"erase", {"/ERASEONLY"}, true},
    {"signature", {"/SIGNATURE"}, false},  {"lock1", {"/LOCK1"}, true},
    {"lock2", {"/LOCK2"}, true},
};

struct Protocol {
    const char* name;
    std::vector<std::string> options;
};
const Protocol kProtocols[] = {{"default", {}}, {"fast", {"/FAST"}}};

class LineModeEquivalenceTest : public testing::TestWithParam<std::tuple<Protocol, LineCase>> {};

TEST_P(LineModeEquivalenceTest, GivesTheSameWireAndChipAsTheSimulatedBoard) {
    const auto& [protocol, line] = GetParam();
    std::vector<std::string> arguments{"/LINE", "/NOASK", "/1KB"};
    arguments.insert(arguments.end(), protocol.options.begin(), protocol.options.end());
    arguments.insert(arguments.end(), line.options.begin(), line.options.end());

    Bench simulated("chip=1051");
    Bench ported("chip=1051");
    for (Bench* bench : {&simulated, &ported}) {
        bench->PutChip(line.exampleBefore ? Example() : Bytes(kChip, 0xFF));
    }
    ported.SetEnv("CIPOVAR_BOARD", "ppdev");
    const std::string folder = ported.Folder();
    const test_support::Environment port = stand_in::PortEnvironment(folder);
    for (const auto& [name, value] : port.Entries()) {
        ported.SetEnv(name, *value);
    }
    const line_bench::RunResult onSim = simulated.Run(arguments);
    const line_bench::RunResult onPort = ported.Run(arguments);

    EXPECT_EQ(onPort.exitCode, onSim.exitCode) << onPort.err;
    EXPECT_EQ(onPort.out, onSim.out) << "the same texts";
    const std::vector<std::string> simAccesses = stand_in::Accesses(simulated.Trace());
    const std::vector<std::string> portAccesses = stand_in::Accesses(ported.Trace());
    ASSERT_FALSE(simAccesses.empty());
    EXPECT_TRUE(portAccesses == simAccesses)
        << stand_in::FirstDifference(simAccesses, portAccesses);
    EXPECT_TRUE(ported.Chip() == simulated.Chip()) << "the chips differ";
    EXPECT_EQ(ported.Locks(), simulated.Locks());
    if (line.options[0] == "/READ") {
        EXPECT_EQ(test_support::ReadAll(ported.File("chip.hex")),
                  test_support::ReadAll(simulated.File("chip.hex")));
    }

    const std::vector<std::string> calls = stand_in::Calls(folder);
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "open ok");
    EXPECT_EQ(calls[1], "PPCLAIM ok");
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("kept-bits"), std::string::npos)
            << "the kernel keeps bits 4 and 5 of the control register: " << call;
        EXPECT_FALSE(call.ends_with(" EINVAL")) << call;
    }
    EXPECT_NE(std::find(calls.begin(), calls.end(), "board idle"), calls.end())
        << "the board behind the port is left idle";
    EXPECT_NE(std::find(calls.begin(), calls.end(), "violations 0: "), calls.end());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, LineModeEquivalenceTest,
    testing::Combine(testing::ValuesIn(kProtocols), testing::ValuesIn(kLineCases)),
    [](const testing::TestParamInfo<LineModeEquivalenceTest::ParamType>& param) {
        return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
    });

} // namespace
