// A configure on a machine that has only a compiler, CMake, Ninja and libsixel: the libraries
// the tests and benchmarks use are hidden from CMake, and the programs are still built.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <optional>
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
    Finished Run(std::vector<std::string> options,
                 const test_support::Environment& environment = {},
                 const std::string& folder = "b") {
        std::vector<std::string> arguments = {"-S",
                                              SOURCE_DIR,
                                              "-B",
                                              build_.File(folder),
                                              "-G",
                                              "Ninja",
                                              "-DCMAKE_MAKE_PROGRAM=" MAKE_PROGRAM};
        arguments.insert(arguments.end(), options.begin(), options.end());
        return RunProgram(CMAKE_BINARY, arguments, scratch_.Path().string(), {}, environment);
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

// The Debian package's maintainer is whoever the build is told, by the cache setting or, as
// Debian's own tools take it, by DEBFULLNAME and DEBEMAIL (or NAME and EMAIL).
TEST_F(Configure, ThePackageMaintainerComesFromTheSettingOrThePackagersEnvironment) {
    struct Case {
        const char* what;
        std::vector<std::string> options;
        test_support::Environment environment;
        const char* maintainer;
    };
    const test_support::Environment none = {{"DEBFULLNAME", std::nullopt},
                                            {"DEBEMAIL", std::nullopt},
                                            {"NAME", std::nullopt},
                                            {"EMAIL", std::nullopt}};
    const Case cases[] = {
        {"the cache setting",
         {"-DCIPOVAR_PACKAGE_MAINTAINER=Jana Novakova <jana@example.org>"},
         {{"DEBFULLNAME", "Petr Svoboda"}, {"DEBEMAIL", "petr@example.org"}},
         "Jana Novakova <jana@example.org>"},
        {"Debian's variables",
         {},
         {{"DEBFULLNAME", "Petr Svoboda"}, {"DEBEMAIL", "petr@example.org"}},
         "Petr Svoboda <petr@example.org>"},
        {"NAME and EMAIL",
         {},
         {{"NAME", "Eva Mala"}, {"EMAIL", "eva@example.org"}},
         "Eva Mala <eva@example.org>"},
    };
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string build = "maintainer" + std::to_string(++folder);
        std::vector<std::string> options = kBareMachine;
        options.insert(options.end(), {"-DCIPOVAR_TESTS=OFF", "-DCIPOVAR_BENCH=OFF"});
        options.insert(options.end(), c.options.begin(), c.options.end());
        test_support::Environment environment = none;
        environment.Add(c.environment);
        const Finished configured = Run(options, environment, build);
        ASSERT_EQ(configured.exitCode, 0) << configured.out << configured.err;
        const std::string config = test_support::ReadAll(build_.File(build) + "/CPackConfig.cmake");
        EXPECT_NE(config.find(std::string("set(CPACK_DEBIAN_PACKAGE_MAINTAINER \"") + c.maintainer +
                              "\")"),
                  std::string::npos)
            << config;
        const std::string changelog = test_support::ReadAll(build_.File(build) + "/doc/changelog");
        EXPECT_NE(changelog.find(std::string(" -- ") + c.maintainer + "  "), std::string::npos)
            << changelog;
    }
}

} // namespace
