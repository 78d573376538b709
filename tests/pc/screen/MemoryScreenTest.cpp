#include "pc/screen/MemoryScreen.h"

#include <gtest/gtest.h>

namespace {

class FakeClock : public pc::Clock {
public:
    std::uint64_t MonotonicMicros() override { return now; }
    pc::TimeOfDay GetTimeOfDay() override { return {}; }
    std::uint32_t BiosTicks() override { return 0; }
    void WaitMicros(std::uint64_t micros) override { now += micros; }
    void SpinTurns(std::uint64_t) override {}
    std::uint64_t now = 0;
};

TEST(MemoryScreen, ShownFrameChangesOnlyOnFlush) {
    pc::MemoryScreen screen(10, 2);
    screen.Buffer().Put(0, 0, pc::Cell{U'\u2554', 0x1F});
    screen.Buffer().Put(1, 0, pc::Cell{U'x', 0x1F});
    EXPECT_EQ(screen.ShownRow(0), "          ");
    EXPECT_EQ(screen.BufferRow(0), "\u2554x        ");
    screen.Flush();
    EXPECT_EQ(screen.ShownRow(0), "\u2554x        ");
    EXPECT_EQ(screen.Shown().Get(0, 0).attr, 0x1F);
    EXPECT_EQ(screen.FlushCount(), 1);
}

TEST(MemoryScreen, ReplaysScriptedInputInOrderThenIdles) {
    pc::MemoryScreen screen;
    FakeClock clock;
    screen.AttachClock(&clock);
    screen.PushKey(0x2D00, pc::kAlt);
    screen.PushClick(5, 7, true);
    auto key = screen.Poll(0);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->kind, pc::InputKind::Key);
    EXPECT_EQ(key->keyCode, 0x2D00);
    EXPECT_EQ(key->shiftState, pc::kAlt);
    auto down = screen.Poll(0);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->kind, pc::InputKind::MouseDown);
    EXPECT_EQ(down->x, 5);
    EXPECT_EQ(down->y, 7);
    EXPECT_TRUE(down->doubleClick);
    auto up = screen.Poll(0);
    ASSERT_TRUE(up);
    EXPECT_EQ(up->kind, pc::InputKind::MouseUp);
    EXPECT_EQ(clock.now, 0u); // pending input is never waited for
    EXPECT_FALSE(screen.Poll(55));
    EXPECT_EQ(clock.now, 55000u);
}

TEST(MemoryScreen, ResizeReachesTheBufferBeforeTheEvent) {
    pc::MemoryScreen screen(80, 25);
    screen.ResizeTerminal(100, 30);
    EXPECT_EQ(screen.Buffer().Width(), 100);
    EXPECT_EQ(screen.Buffer().Height(), 30);
    auto event = screen.Poll(0);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->kind, pc::InputKind::Resize);
}

TEST(MemoryScreen, RequestRowsHonoursAFixedSizeScreen) {
    pc::MemoryScreen screen(80, 25);
    EXPECT_EQ(screen.RequestRows(50), 50);
    EXPECT_EQ(screen.Buffer().Height(), 50);
    screen.AllowRowChanges(false);
    EXPECT_EQ(screen.RequestRows(25), 50);
}

} // namespace

namespace {

TEST(MemoryScreen, PushTextTypesKeysAsThePcKeyboardGivesThem) {
    pc::MemoryScreen screen;
    screen.PushText("aZ\u0159");
    const std::pair<std::uint16_t, char32_t> expected[] = {
        {0x1E61, U'a'}, {0x2C5A, U'Z'}, {0x0000, U'\u0159'}};
    for (auto [code, character] : expected) {
        auto key = screen.Poll(0);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->keyCode, code);
        EXPECT_EQ(key->character, character);
    }
    EXPECT_FALSE(screen.Poll(0));
}

} // namespace
