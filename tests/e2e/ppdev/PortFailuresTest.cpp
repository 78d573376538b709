// Every way a real port fails, injected into the stand-in for the kernel's driver, and what the
// user is shown: the line mode's line names the device, the failed step and the cause and the
// run ends with 255 and no success; the board is left unpowered wherever the port still answers.
#include "e2e/linemode/LineBench.h"
#include "e2e/ppdev/StandIn.h"

#include <gtest/gtest.h>

namespace {

using line_bench::Bench;

// One row of the failure table, run against each of the line mode operations. The texts are
// searched for as substrings of the program's output, so they have to match its messages letter
// for letter, while the two flags choose which checks of the recorded port calls apply.
struct PortFailure {
    const char* name;
    const char* injected;  // PPDEV_STANDIN_FAIL
    const char* cause;     // what the user is told went wrong, after the device's name
    const char* advice;    // a word of what the user can do about it
    // Decides whether the "pracuji s programatorem" line is expected. It is false for datadir:EIO
    // too, although PPCLAIM has succeeded by then: the port counts as had only once its data
    // direction is set as well.
    bool claimed;          // the port was had before the failure
    // True for access:30:EIO, where the 30th register access fails once and the 31st works again;
    // false for access:30:ENODEV, where the 30th and all later ones fail, so no power-down can
    // reach the board.
    bool portAnswersAfter; // the port still takes the board's power-down
};

// In the access rows the count takes in register reads and writes on a claimed port, not PPCLAIM
// or PPDATADIR; 30 therefore falls after the port has been set up, which is why these rows have
// claimed set.
const PortFailure kFailures[] = {
    {"open_eacces", "open:EACCES", "otevreni selhalo, pristup odepren", "skupiny lp", false, false},
    {"open_enoent", "open:ENOENT", "otevreni selhalo, zarizeni neexistuje", "modprobe ppdev", false,
     false},
    {"open_enxio", "open:ENXIO", "otevreni selhalo, za zarizenim neni zadny paralelni port",
     "modprobe parport_pc", false, false},
    {"open_enodev", "open:ENODEV", "otevreni selhalo, za zarizenim neni zadny paralelni port",
     "modprobe parport_pc", false, false},
    {"not_ppdev", "notppdev",
     "zabrani portu (PPCLAIM) selhalo, neni to paralelni port ovladace ppdev",
     "adaptery z USB na tiskovy port", false, false},
    {"claim_ebusy", "claim:EBUSY", "zabrani portu (PPCLAIM) selhalo, port drzi jiny ovladac",
     "rmmod lp", false, false},
    {"datadir_eio", "datadir:EIO",
     "nastaveni smeru dat (PPDATADIR) selhalo, chyba vstupu a vystupu", "Port neumi ridit", false,
     false},
    {"access_eio", "access:30:EIO", "port prestal odpovidat, chyba vstupu a vystupu",
     "programator se jednou zkusi vypnout", true, true},
    {"access_enodev", "access:30:ENODEV", "port prestal odpovidat, zarizeni neexistuje",
     "programator se jednou zkusi vypnout", true, false},
};

// Texts only a run that reached the chip prints.
const char* const kSuccessTexts[] = {"uspesne", "Procesor je vymazan", "Signatura cipu je",
                                     "je shodny", "ulozen v souboru"};

// What the program is asked to do; the options go after the arguments common to all the runs.
struct LineOperation {
    const char* name;
    std::vector<std::string> options;
};
// The file name given to /READ is the one the test later requires not to exist, so the two have to
// change together.
const LineOperation kOperations[] = {
    {"program", {CIPOVAR_EXAMPLES_DIR "/blink.hex"}},
    {"signature", {"/SIGNATURE"}},
    {"erase", {"/ERASEONLY"}},
    {"read", {"/READ", "chip.hex"}},
};

// Nine failures times four operations give 36 runs.
class LineModePortFailureTest
    : public testing::TestWithParam<std::tuple<PortFailure, LineOperation>> {};

TEST_P(LineModePortFailureTest, NamesDeviceStepAndCauseAndEndsWith255) {
    const auto& [failure, operation] = GetParam();
    Bench bench("chip=1051");
    const std::string folder = bench.Folder();
    const test_support::Environment port = stand_in::PortEnvironment(folder, failure.injected);
    for (const auto& [name, value] : port.Entries()) {
        bench.SetEnv(name, *value);
    }
    std::vector<std::string> arguments{"/LINE", "/NOASK", "/1KB", "/FAST"};
    arguments.insert(arguments.end(), operation.options.begin(), operation.options.end());
    const line_bench::RunResult run = bench.Run(arguments);

    const std::string device = folder + "/parport0";
    // The cause has to follow the device's name directly, as in "LPT1 (0x378), <folder>/parport0:
    // zabrani portu (PPCLAIM) selhalo, ...". No base is handed to PortEnvironment here, and the
    // port is expected under 0x378.
    const std::string named = "LPT1 (0x378), " + device + ": " + failure.cause;
    EXPECT_EQ(run.exitCode, 255) << run.out << run.err;
    EXPECT_NE(run.out.find("Programator neni dostupny (" + named + ")"), std::string::npos)
        << run.out;
    for (const char* success : kSuccessTexts) {
        EXPECT_EQ(run.out.find(success), std::string::npos) << run.out;
    }
    const std::size_t told = run.err.find(named);
    ASSERT_NE(told, std::string::npos) << run.err;
    // Searching from the cause onwards makes the order part of the check: advice printed before
    // the cause does not count.
    EXPECT_NE(run.err.find(failure.advice, told), std::string::npos) << run.err;
    const std::size_t working = run.err.find("pracuji s programatorem na " + device);
    // Checked both ways: the line must be there once the port was had, and must be missing when it
    // was not.
    EXPECT_EQ(working != std::string::npos, failure.claimed) << run.err;
    if (working != std::string::npos) {
        EXPECT_LT(working, told);
    }
    EXPECT_EQ(run.err.find("SIMULOVANYM"), std::string::npos) << "no board stands in";
    EXPECT_FALSE(std::filesystem::exists(bench.File("chip.hex"))) << "no file of a chip unread";

    const std::vector<std::string> calls = stand_in::Calls(folder);
    if (failure.portAnswersAfter) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), "board idle"), calls.end())
            << "the board is powered down through the port that still answers";
    }
    if (failure.claimed) {
        // After the failed access the port gets the power-down transfer and then nothing.
        const auto failed = std::find_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.find(" E") != std::string::npos;
        });
        // Stops here if no failed call was found, as failed + 1 below must not step past the end.
        ASSERT_NE(failed, calls.end());
        // PPW covers PPWDATA and PPWCONTROL. Refused calls are recorded like successful ones, so
        // the limit of five counts attempts and holds for a port that is gone too.
        EXPECT_LE(std::count_if(failed + 1, calls.end(),
                                [](const std::string& call) { return call.starts_with("PPW"); }),
                  5)
            << "one try of the idle transfer, no more";
        // No register may be read after the failure. PPRELEASE shares the PPR prefix but is left
        // out, since giving the port back is allowed.
        EXPECT_EQ(std::count_if(failed + 1, calls.end(),
                                [](const std::string& call) {
                                    return call.starts_with("PPR") &&
                                           !call.starts_with("PPRELEASE");
                                }),
                  0);
    } else {
        // A refused call is recorded as well, so even an attempt to write to the port would show
        // here.
        for (const std::string& call : calls) {
            EXPECT_FALSE(call.starts_with("PPW") || call.starts_with("PPRSTATUS"))
                << "nothing is sent to a port not had: " << call;
        }
    }
}

// Names the runs after both rows, for example "claim_ebusy_read". GoogleTest needs these names
// unique and made of letters, digits and underscores, which limits what the name fields of both
// tables may hold.
INSTANTIATE_TEST_SUITE_P(
    Failures, LineModePortFailureTest,
    testing::Combine(testing::ValuesIn(kFailures), testing::ValuesIn(kOperations)),
    [](const testing::TestParamInfo<LineModePortFailureTest::ParamType>& param) {
        return std::string(std::get<0>(param.param).name) + "_" + std::get<1>(param.param).name;
    });

TEST(PortAddress, TheKernelsBaseAddressNamesThePortInTheMessagesAndTheTrace) {
    // A PCI card's port: the kernel gives its base; the trace's accesses keep the program's.
    for (const char* injected : {"", "access:30:EIO"}) {
        SCOPED_TRACE(injected);
        Bench bench("chip=1051");
        const std::string folder = bench.Folder();
        const test_support::Environment port =
            stand_in::PortEnvironment(folder, injected, "0xD010");
        for (const auto& [name, value] : port.Entries()) {
            bench.SetEnv(name, *value);
        }
        const line_bench::RunResult run = bench.Run({"/LINE", "/NOASK", "/1KB", "/SIGNATURE"});
        const std::string device = folder + "/parport0";
        EXPECT_NE(run.err.find("LPT1 (0xD010): pracuji s programatorem na " + device + "."),
                  std::string::npos)
            << run.err;
        // The program's own address must not show up beside the kernel's in any message on this
        // stream.
        EXPECT_EQ(run.err.find("0x378"), std::string::npos) << run.err;
        if (*injected != '\0') {
            EXPECT_NE(run.out.find("Programator neni dostupny (LPT1 (0xD010), " + device + ":"),
                      std::string::npos)
                << run.out;
        }
        const std::string trace = test_support::ReadAll(bench.Trace());
        // The trace's header line ties the two addresses together: 378, used by the accesses below
        // it, and D010, where the kernel has the port.
        EXPECT_NE(trace.find("\n# port 378 at D010 on " + device + "\n"), std::string::npos)
            << trace.substr(0, 200);
        const std::vector<std::string> accesses = stand_in::Accesses(bench.Trace());
        ASSERT_FALSE(accesses.empty());
        // The first access still carries 378 although the port's real base is D010.
        EXPECT_EQ(accesses[0].substr(0, 5), "w 378");
    }
}

} // namespace
