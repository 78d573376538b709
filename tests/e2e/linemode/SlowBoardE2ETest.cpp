// The line mode on the slowest boards the simulation offers (PROG pulled up late, 12 V through
// slow transistors, P1 through weak pull-ups; together and each alone), in the programmer's
// own pace and in the fast mode: every operation that writes or reads the chip ends with the
// chip as asked, and its trace replays with not one violation.
#include "LineBench.h"
#include "support/TestName.h"

#include <filesystem>

namespace {

using namespace line_bench;

constexpr std::size_t kChip = 1024;
const std::string kExampleFile = CIPOVAR_EXAMPLES_DIR "/blink.hex";

Bytes Example() {
    const std::string bin = ReadAll(CIPOVAR_EXAMPLES_DIR "/blink.bin");
    return Padded(Bytes(bin.begin(), bin.end()), kChip);
}

struct Board {
    const char* options;
    bool fast;
};

class SlowBoardLineTest : public testing::TestWithParam<Board> {};

TEST_P(SlowBoardLineTest, EveryOperationLeavesTheChipAsAskedWithACleanTrace) {
    struct Run {
        std::vector<std::string> options;
        Bytes before;
        Bytes after; // empty: the file read must be the chip before
        const char* locks;
    };
    const Bytes blank(kChip, 0xFF);
    const Bytes other = Image(kChip, 29);
    const Run runs[] = {
        {{kExampleFile}, blank, Example(), "00"}, {{"/LOCK1"}, Example(), Example(), "10"},
        {{"/LOCK2"}, Example(), Example(), "01"}, {{"/ERASEONLY"}, other, blank, "00"},
        {{"/READ", "chip.bin"}, other, {}, "00"},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(std::filesystem::path(run.options.front()).filename().string());
        Bench bench(std::string("chip=1051,") + GetParam().options);
        bench.PutChip(run.before);
        std::vector<std::string> arguments = {"/LINE", "/NOASK", "/1KB"};
        if (GetParam().fast) {
            arguments.push_back("/FAST");
        }
        arguments.insert(arguments.end(), run.options.begin(), run.options.end());
        const RunResult r = bench.Run(arguments);
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_EQ(bench.Chip(), run.after.empty() ? run.before : run.after);
        EXPECT_EQ(bench.Locks(), run.locks);
        if (run.after.empty()) {
            EXPECT_TRUE(ReadAll(bench.File("chip.bin")) ==
                        std::string(run.before.begin(), run.before.end()));
        }
        bench.ExpectCleanTrace();
    }
}

INSTANTIATE_TEST_SUITE_P(LineModeE2E, SlowBoardLineTest,
                         testing::Values(Board{"prog-rise=5,vpp-rise=50,settle=5", false},
                                         Board{"prog-rise=5", false}, Board{"vpp-rise=50", false},
                                         Board{"settle=5", false},
                                         Board{"prog-rise=5,vpp-rise=50,settle=5", true},
                                         Board{"prog-rise=5", true}, Board{"vpp-rise=50", true},
                                         Board{"settle=5", true}),
                         [](const auto& testCase) {
                             return (testCase.param.fast ? "Fast_" : "OwnPace_") +
                                    test_support::TestName(testCase.param.options);
                         });

} // namespace
