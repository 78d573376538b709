#pragma once
// What the tests of cipovar's windowed commands share: the headless harness with a plain
// application, a temporary directory that is the current one while a test runs (the program
// opens files by their plain names, as the user types them), and the simulated board behind
// the chip operations.
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "sim/SimBoard.h"
#include "support/TempDir.h"
#include "tv/testing/Harness.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace app_test {

using test_support::CurrentDirectory;

struct WindowRig {
    // Runs a command handler under the harness's script.
    void Drive(const std::function<void()>& handler) {
        h.Drive([&] {
            handler();
            return 0;
        });
    }

    tv::testing::Harness h;
    test_support::TempDir dir;
    CurrentDirectory cwd{dir.Path()};
};

// The simulated board (its socket and faults as CIPOVAR_SIM names them) on the harness's
// virtual clock, behind a board link whose transfers are recorded, with the settings, the work
// memory and the chip operations that run on them.
struct BoardRig {
    explicit BoardRig(const std::string& simOptions) : board(h.Clock(), Parsed(simOptions)) {}
    static sim::SimOptions Parsed(const std::string& text) {
        const sim::ParsedSimOptions parsed = sim::ParseSimOptions(text);
        EXPECT_TRUE(parsed.errors.empty()) << text;
        return parsed.options;
    }

    tv::testing::Harness h;
    sim::SimBoard board;
    board_test::RecordingBus bus{h.Clock(), &board};
    board_test::SilentConsole console;
    board::BoardLink link{bus, h.Clock(), console};
    data::ProgSettings settings;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
};

} // namespace app_test
