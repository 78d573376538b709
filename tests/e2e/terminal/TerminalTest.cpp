// The terminal backend in a real terminal: screen_echo runs in tmux, keys and mouse reports go
// in with send-keys, and the pane shows what the backend decoded.
#include "ProgramInTmux.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

class TerminalTest : public test_support::ProgramInTmux {
protected:
    void Start(int width = 80, int height = 25) {
        StartProgram(SCREEN_ECHO_BINARY, "screen-echo pid=", width, height);
    }
};

TEST_F(TerminalTest, DrawsCodePageGlyphsAndUsesTheWholeScreen) {
    Start();
    ASSERT_TRUE(tmux_->WaitFor("\u2554\u2550\u2557\u263A\u2591\u2588\u00DF\u25BA\u2302"))
        << tmux_->LastScreen();
    // The bottom-right cell is drawn without scrolling the top row away.
    const auto rows = test_support::Rows(tmux_->LastScreen());
    ASSERT_EQ(rows.size(), 25u) << tmux_->LastScreen();
    EXPECT_EQ(rows[0].rfind("screen-echo", 0), 0u);
    EXPECT_EQ(rows[24].back(), '#');
}

TEST_F(TerminalTest, KeysArriveAsPcKeyCodes) {
    Start(80, 60);
    struct Case {
        const char* tmuxKey;
        const char* shown;
    };
    const Case cases[] = {
        {"F1", "key 3B00"},
        {"S-F2", "key 5500"},
        {"C-F5", "key 6200"},
        {"C-F8", "key 6500"},
        {"M-F9", "key 7000"},
        {"M-F3", "key 6A00"},
        {"F12", "key 8600"},
        {"M-q", "key 1000"},
        {"M-d", "key 2000"},
        {"Up", "key 4800"},
        {"C-Left", "key 7300"},
        {"PPage", "key 4900"},
        {"C-NPage", "key 7600"},
        {"End", "key 4F00"},
        {"DC", "key 5300"},
        {"KP+", "key 4E2B"},
        {"KP-", "key 4A2D"},
        {"BTab", "key 0F00"},
        {"Enter", "key 1C0D"},
        {"Tab", "key 0F09"},
        {"BSpace", "key 0E08"},
        {"C-a", "key 1E01"},
        {"z", "key 2C7A shift 00 char 7A"},
        {"Escape", "key 011B"},
    };
    for (const Case& c : cases) {
        tmux_->SendKeys({c.tmuxKey});
        EXPECT_TRUE(tmux_->WaitFor(c.shown, std::chrono::seconds(5))) << c.tmuxKey << "\n"
                                                                      << tmux_->LastScreen();
    }
    tmux_->SendKeys({"M-x"}); // Alt+X 0x2D00 ends the program
    ExpectRestored("program-exit=0", "screen-echo");
}

TEST_F(TerminalTest, MouseClicksDoubleClicksAndDrags) {
    Start();
    // What a terminal sends in SGR mode: press and release at column 11, row 6 (1-based), twice,
    // then a drag from there to column 15.
    tmux_->SendBytes("\x1b[<0;11;6M\x1b[<0;11;6m\x1b[<0;11;6M\x1b[<0;11;6m");
    ASSERT_TRUE(tmux_->WaitFor("down 10,5 buttons 1 double 1")) << tmux_->LastScreen();
    EXPECT_NE(tmux_->LastScreen().find("down 10,5 buttons 1 double 0"), std::string::npos);
    tmux_->SendBytes("\x1b[<0;11;6M\x1b[<32;15;6M\x1b[<0;15;6m");
    ASSERT_TRUE(tmux_->WaitFor("up 14,5")) << tmux_->LastScreen();
    EXPECT_NE(tmux_->LastScreen().find("move 14,5 buttons 1"), std::string::npos);
    // The pane asked for button and drag tracking in SGR form.
    const auto modes = tmux_->Command(
        {"display-message", "-p", "-t", "main", "#{mouse_button_flag}#{mouse_sgr_flag}"});
    EXPECT_EQ(modes.out, "11\n");
}

TEST_F(TerminalTest, FollowsTheTerminalSize) {
    Start();
    tmux_->Resize(100, 30);
    ASSERT_TRUE(tmux_->WaitFor("resize 100x30")) << tmux_->LastScreen();
    ASSERT_TRUE(tmux_->WaitFor("size=100x30")) << tmux_->LastScreen();
    tmux_->Resize(60, 20);
    ASSERT_TRUE(tmux_->WaitFor("size=60x20")) << tmux_->LastScreen();
    tmux_->SendKeys({"M-x"});
    ExpectRestored("program-exit=0", "screen-echo");
}

TEST_F(TerminalTest, TerminalRestoredWhenKilled) {
    Start();
    const long pid = ProgramPid();
    ASSERT_GT(pid, 0) << tmux_->LastScreen();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ExpectRestored("program-exit=143", "screen-echo");
}

} // namespace
