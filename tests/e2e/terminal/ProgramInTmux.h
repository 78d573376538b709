#pragma once
// A test fixture that runs one full-screen program in tmux, inside a shell that notes the
// terminal settings before and after it, and checks that the program gave the terminal back
// as it found it.
#include "support/TempDir.h"
#include "support/TerminalRun.h"
#include "support/Tmux.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace test_support {

// The rows of a captured screen.
inline std::vector<std::string> Rows(const std::string& screen) {
    std::istringstream lines(screen);
    std::vector<std::string> rows;
    for (std::string row; std::getline(lines, row);) {
        rows.push_back(row);
    }
    return rows;
}

class ProgramInTmux : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
        }
    }
    void TearDown() override { tmux_.reset(); }

    // Starts the program and waits until it shows readyText. The shell stays afterwards: tmux
    // resets a pane whose process ended, which would hide what is to be checked.
    void StartProgram(const std::string& program, const std::string& readyText, int width,
                      int height) {
        const std::string command = "echo SHELL-BEFORE; " +
                                    RecordedTerminalRun(program, dir_.Path()) +
                                    "; echo SHELL-AFTER; exec sleep 120";
        tmux_ = std::make_unique<Tmux>("sh -c " + Quoted(command), width, height, dir_.Path());
        ASSERT_TRUE(tmux_->Started());
        ASSERT_TRUE(tmux_->WaitFor(readyText)) << tmux_->LastScreen();
    }

    // The program has ended with exitText shown by the shell, and the terminal is as before.
    void ExpectRestored(const std::string& exitText, const std::string& programText) {
        ASSERT_TRUE(tmux_->WaitFor("SHELL-AFTER")) << tmux_->LastScreen();
        const std::string screen = tmux_->LastScreen();
        EXPECT_NE(screen.find(exitText), std::string::npos) << screen;
        // Back on the main screen: the shell's line is there, the program's picture is not.
        EXPECT_NE(screen.find("SHELL-BEFORE"), std::string::npos) << screen;
        EXPECT_EQ(screen.find(programText), std::string::npos) << screen;
        const std::string before = test_support::ReadAll(dir_.Path() / kModesBefore);
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(test_support::ReadAll(dir_.Path() / kModesAfter), before);
        // The pane's modes are off again: no mouse reporting, cursor shown, main screen, normal
        // keypad.
        const auto modes = tmux_->Command({"display-message", "-p", "-t", "main",
                                           "#{mouse_any_flag}#{mouse_sgr_flag}#{cursor_flag}"
                                           "#{alternate_on}#{keypad_flag}"});
        EXPECT_EQ(modes.out, "00100\n");
    }

    long ProgramPid() const {
        const std::string& screen = tmux_->LastScreen();
        const auto at = screen.find("pid=");
        return at == std::string::npos ? -1 : std::stol(screen.substr(at + 4));
    }

    test_support::TempDir dir_;
    std::unique_ptr<Tmux> tmux_;
};

} // namespace test_support
