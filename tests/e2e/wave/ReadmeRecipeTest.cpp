// The README's waveform recipe, taken from the README and run as written from a folder laid out
// like the source tree after scripts/run.sh, on the simulated chip the quick start leaves (it
// holds the example already). GTKWave itself is stood in for by tclsh running the shipped view
// with GTKWave's few commands noted, so the test sees where the view zooms and puts its marker.
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using test_support::FindOnPath;
using test_support::ReadAll;
using test_support::RunProgram;
using test_support::TempDir;

// The first shell block after the heading.
std::string ShellBlockAfter(const std::string& text, const std::string& heading) {
    const std::size_t at = text.find(heading);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t open = text.find("```sh\n", at);
    const std::size_t close = text.find("```", open + 6);
    return open == std::string::npos || close == std::string::npos
               ? std::string{}
               : text.substr(open + 6, close - open - 6);
}

// GTKWave's commands the view uses: each prints what it was asked.
constexpr char kGtkwaveStub[] = R"(namespace eval gtkwave {
  proc addSignalsFromList {names} { puts "signals [llength $names]" }
  proc getDumpFileName {} { return $::dump }
  proc setZoomRangeTimes {from to} { puts "zoom $from $to" }
  proc setMarker {at} { puts "marker $at" }
}
)";

TEST(ReadmeRecipe, TheWaveformRecipeWorksOnTheChipTheQuickStartLeaves) {
    const std::string tclsh = FindOnPath("tclsh");
    if (tclsh.empty()) {
        GTEST_SKIP() << "tclsh is not installed (scripts/install-deps.sh test installs it)";
    }
    const std::string recipe =
        ShellBlockAfter(ReadAll(PROJECT_SOURCE_DIR "/README.md"), "## Waveforms of the board");
    ASSERT_NE(recipe.find("gtkwave "), std::string::npos) << recipe;

    TempDir folder;
    const fs::path d = folder.Path();
    fs::create_directories(d / "bin");
    fs::create_symlink(PROJECT_BINARY_DIR, d / "build");
    fs::create_symlink(PROJECT_SOURCE_DIR "/examples", d / "examples");
    fs::create_symlink(PROJECT_SOURCE_DIR "/docs", d / "docs");
    std::ofstream(d / "stub.tcl") << kGtkwaveStub
                                  << "set dump [lindex $argv end]\nsource [lindex $argv 0]\n";
    // gtkwave -S VIEW DUMP: the view run on the dump by tclsh.
    std::ofstream(d / "bin/gtkwave")
        << "#!/bin/sh\n[ \"$1\" = -S ] || exit 3\nexec " << tclsh << " "
        << (d / "stub.tcl").string() << " \"$2\" \"$3\" > " << (d / "view.txt").string() << "\n";
    fs::permissions(d / "bin/gtkwave", fs::perms::owner_all);

    const std::vector<std::pair<std::string, std::string>> environment = {
        {"CIPOVAR_BOARD", "sim"},
        {"CIPOVAR_SIM_CHIP", (d / "chip.sim").string()},
        {"PATH", (d / "bin").string() + ":/usr/bin:/bin"}};
    // The quick start's state: the example is on the chip.
    const test_support::Finished quickStart =
        RunProgram(PROJECT_BINARY_DIR "/src/app/cipovar", {"/LINE", "/NOASK", "examples/blink.hex"},
                   d.string(), d.string(), environment);
    ASSERT_EQ(quickStart.exitCode, 0) << quickStart.out << quickStart.err;

    const test_support::Finished run =
        RunProgram("/bin/sh", {"-ec", recipe}, d.string(), d.string(), environment);
    ASSERT_EQ(run.exitCode, 0) << recipe << "\n" << run.out << run.err;
    EXPECT_NE(run.out.find("Programovani probehlo uspesne."), std::string::npos) << run.out;
    ASSERT_TRUE(fs::exists(d / "t.vcd"));

    // The view zooms around its marker, and the marker is on a write that sets P3.2 low: a
    // control register write of the trace at that microsecond.
    std::istringstream view(ReadAll(d / "view.txt"));
    std::string word;
    long long from = -1, to = -1, marker = -1, signals = 0;
    while (view >> word) {
        if (word == "signals") {
            view >> signals;
        } else if (word == "zoom") {
            view >> from >> to;
        } else if (word == "marker") {
            view >> marker;
        }
    }
    EXPECT_GT(signals, 20);
    ASSERT_GT(marker, 0) << "the view found a byte's programming pulse";
    EXPECT_LT(from, marker);
    EXPECT_GT(to, marker);
    const std::string micros = std::to_string(marker / 1000) + " w 37A ";
    EXPECT_NE(ReadAll(d / "t.txt").find("\n" + micros), std::string::npos) << micros;
}

} // namespace
