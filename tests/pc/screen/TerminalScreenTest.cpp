#include "pc/screen/TerminalScreen.h"

#include "pc/exit/ExitGuard.h"
#include "pc/screen/PtyFixture.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

namespace {

using screen_test::Pty;

std::unique_ptr<pc::TerminalScreen> OpenOn(const Pty& pty) {
    pc::TerminalOptions options;
    std::string error;
    auto screen = pc::TerminalScreen::Open(pty.Slave(), pty.Slave(), options, error);
    EXPECT_TRUE(screen) << error;
    return screen;
}

// Input already waiting on the terminal is read without any timeout.
std::optional<pc::InputEvent> Next(pc::TerminalScreen& screen) {
    return screen.Poll(1000);
}

TEST(TerminalScreen, TakesTheTerminalSizeAndFollowsItsChanges) {
    const pc::ExitGuard guard; // the program's signal handlers pass SIGWINCH on to the screen
    Pty pty(132, 43);
    auto screen = OpenOn(pty);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->Buffer().Width(), 132);
    EXPECT_EQ(screen->Buffer().Height(), 43);
    pty.SetSize(100, 30);
    ::raise(SIGWINCH); // the pty is not our controlling terminal: deliver it ourselves
    const auto event = Next(*screen);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, pc::InputKind::Resize);
    EXPECT_EQ(event->x, 100);
    EXPECT_EQ(event->y, 30);
    EXPECT_EQ(screen->Buffer().Width(), 100);
    EXPECT_EQ(screen->Buffer().Height(), 30);
    // Without a terminal that resizes on request, the size stays.
    EXPECT_EQ(screen->RequestRows(50), 30);
}

// Keys typed ahead are dropped wherever they wait: decoded and queued, on the terminal not
// yet read, and an Esc that could still begin a sequence; what is typed after is read.
TEST(TerminalScreen, DiscardedInputIsGoneWhereverItWaited) {
    Pty pty;
    auto screen = OpenOn(pty);
    ASSERT_TRUE(screen);
    pty.Type("77");
    const auto first = Next(*screen); // both read, one taken, one queued
    ASSERT_TRUE(first);
    pty.Type("88\x1b");
    screen->DiscardInput();
    pty.Type("x");
    const auto x = Next(*screen);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->keyCode, 0x2D78) << "x alone, not Alt+X";
    EXPECT_FALSE(screen->Poll(0));
    // A sequence begun before the discard does not swallow the next key.
    pty.Type("\x1b");
    EXPECT_FALSE(screen->Poll(0));
    screen->DiscardInput();
    pty.Type("y");
    const auto y = Next(*screen);
    ASSERT_TRUE(y);
    EXPECT_EQ(y->character, U'y');
    EXPECT_EQ(y->shiftState & pc::kAlt, 0);
}

TEST(TerminalScreen, DeliversKeysAndMouseTypedOnTheTerminal) {
    Pty pty;
    auto screen = OpenOn(pty);
    ASSERT_TRUE(screen);
    pty.Type("\x1b[1;3P"
             "x"
             "\x1b[<0;5;3M"
             "\x1b[<0;5;3m"
             "\x1bOk");
    const auto altF1 = Next(*screen);
    ASSERT_TRUE(altF1);
    EXPECT_EQ(altF1->keyCode, 0x6800);
    const auto x = Next(*screen);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->keyCode, 0x2D78);
    EXPECT_EQ(x->character, U'x');
    const auto down = Next(*screen);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, pc::InputKind::MouseDown);
    EXPECT_EQ(down->x, 4);
    EXPECT_EQ(down->y, 2);
    const auto up = Next(*screen);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, pc::InputKind::MouseUp);
    const auto plus = Next(*screen);
    ASSERT_TRUE(plus);
    EXPECT_EQ(plus->keyCode, 0x4E2B);
    EXPECT_FALSE(screen->Poll(0));
}

TEST(TerminalScreen, FlushSendsOnlyWhatChanged) {
    Pty pty(20, 5);
    auto screen = OpenOn(pty);
    ASSERT_TRUE(screen);
    pty.Output();
    screen->Buffer().Fill(pc::Cell{U' ', 0x17});
    screen->Flush();
    const std::string first = pty.Output();
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    screen->Flush();
    EXPECT_EQ(pty.Output(), "");
    screen->Buffer().Put(3, 2, pc::Cell{U'\u2557', 0x17});
    const std::uint64_t before = screen->BytesWritten();
    screen->Flush();
    const std::string one = pty.Output();
    EXPECT_EQ(one, "\x1b[3;4H\xe2\x95\x97");
    EXPECT_EQ(screen->BytesWritten() - before, one.size());
    screen->Invalidate();
    screen->Flush();
    EXPECT_NE(pty.Output().find("\x1b[2J"), std::string::npos);
}

} // namespace

namespace {

// A terminal that obeys xterm's resize request: it answers "CSI 8 ; rows ; columns t" by
// taking the new size and signalling the program, as an emulator does.
TEST(TerminalScreen, RequestRowsResizesATerminalThatCanAndSizeAndCursorComeBackAtTheEnd) {
    const pc::ExitGuard guard;
    Pty pty(80, 25);
    pc::TerminalOptions options;
    options.canResize = true;
    std::string error;
    auto screen = pc::TerminalScreen::Open(pty.Slave(), pty.Slave(), options, error);
    ASSERT_TRUE(screen) << error;
    pty.Output();
    std::thread emulator([&pty] {
        const std::string request = "\x1b[8;50;80t";
        EXPECT_EQ(pty.ReadAtLeast(request.size()), request);
        pty.SetSize(80, 50);
        ::raise(SIGWINCH);
    });
    EXPECT_EQ(screen->RequestRows(50), 50);
    emulator.join();
    EXPECT_EQ(screen->Buffer().Height(), 50);
    screen->SetCursor(1, 1, true);
    screen->SetCursorBlock(true);
    screen->Flush();
    pty.Output();
    screen->Restore();
    // The old size and the terminal's own cursor shape come back before the closing sequence.
    EXPECT_EQ(pty.Output().rfind("\x1b[8;25;80t\x1b[0 q", 0), 0u);
}

} // namespace
