// A configure on a machine that has only a compiler, CMake, Ninja and libsixel: the libraries
// the tests and benchmarks use are hidden from CMake, and the programs are still built.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test_support::Finished;
using test_support::RunProgram;
using test_support::TempDir;

// What a user without GoogleTest, Google Benchmark, libpng and pkg-config gets.
const std::vector<std::string> kBareMachine = {
    "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON",
    "-DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON", "-DCMAKE_DISABLE_FIND_PACKAGE_PkgConfig=ON",
    "-DCMAKE_CXX_COMPILER=" CXX_COMPILER};

class Configure : public testing::Test {
protected:
    // Configures the source tree into a fresh build folder; gives cmake's result.
    Finished Run(std::vector<std::string> options) {
        std::vector<std::string> arguments = {"-S",
                                              SOURCE_DIR,
                                              "-B",
                                              build_.File("b"),
                                              "-G",
                                              "Ninja",
                                              "-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunProgram(CMAKE_BINARY, arguments, scratch_.Path().string());
    }
    // The targets of the configured build.
    std::string Targets() {
        return RunProgram(CMAKE_BINARY, {"--build", build_.File("b"), "--target", "help"},
                          scratch_.Path().string())
            .out;
    }
    void ExpectThePrograms() {
        const std::string targets = Targets();
        for (const char* program : {"cipovar:", "cipmenu:", "cipovar-wave:", "cipovar_help:"}) {
            EXPECT_NE(targets.find(program), std::string::npos) << program << " in\n" << targets;
        }
    }

    TempDir build_;
    TempDir scratch_;
};

TEST_F(Configure, WithoutTheTestLibrariesTheProgramsAreBuiltAndTheTestsLeftOut) {
    const Finished configured = Run(kBareMachine);
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    EXPECT_NE(configured.out.find("GoogleTest not found: the tests are not built"),
              std::string::npos)
        << configured.out;
    EXPECT_NE(configured.out.find("Google Benchmark not found"), std::string::npos);
    ExpectThePrograms();
    EXPECT_EQ(Targets().find("data_tests:"), std::string::npos);
}

TEST_F(Configure, TestsAndBenchmarksOffAsksForNoneOfTheirTools) {
    std::vector<std::string> options = kBareMachine;
    options.insert(options.end(), {"-DCIPOVAR_TESTS=OFF", "-DCIPOVAR_BENCH=OFF"});
    const Finished configured = Run(options);
    ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
    EXPECT_EQ(configured.out.find("not found"), std::string::npos) << configured.out;
    ExpectThePrograms();
}

} // namespace
