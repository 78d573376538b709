#include "pc/screen/MouseTracker.h"

#include <gtest/gtest.h>

namespace {

using pc::InputEvent;
using pc::InputKind;
using pc::MouseReport;
using Action = MouseReport::Action;

MouseReport At(Action action, int x, int y, std::uint8_t button = pc::kButtonLeft) {
    MouseReport report;
    report.action = action;
    report.button = button;
    report.x = x;
    report.y = y;
    return report;
}

// Presses (and releases) at the given times and places; returns whether each press was a
// double click.
std::vector<bool> Presses(pc::MouseTracker& tracker,
                          std::initializer_list<std::tuple<std::uint64_t, int, int>> presses,
                          std::uint8_t button = pc::kButtonLeft) {
    std::vector<bool> doubles;
    for (auto [time, x, y] : presses) {
        std::vector<InputEvent> out;
        tracker.Report(At(Action::Press, x, y, button), time, out);
        tracker.Report(At(Action::Release, x, y, button), time + 1000, out);
        EXPECT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].kind, InputKind::MouseDown);
        EXPECT_EQ(out[1].kind, InputKind::MouseUp);
        doubles.push_back(out[0].doubleClick);
    }
    return doubles;
}

TEST(MouseTracker, DoubleClickNeedsTheSamePlaceSoonAfter) {
    struct Case {
        const char* name;
        std::uint64_t secondAt;
        int secondX;
        bool doubleClick;
    };
    const Case cases[] = {
        {"quick, same cell", 300000, 5, true},
        {"at the limit", 440000, 5, true},
        {"too slow", 440001, 5, false},
        {"another cell", 100000, 6, false},
    };
    for (const Case& c : cases) {
        pc::MouseTracker tracker;
        const auto doubles = Presses(tracker, {{0, 5, 3}, {c.secondAt, c.secondX, 3}});
        EXPECT_EQ(doubles, (std::vector<bool>{false, c.doubleClick})) << c.name;
    }
}

TEST(MouseTracker, ThirdQuickClickStartsANewPair) {
    pc::MouseTracker tracker;
    EXPECT_EQ(Presses(tracker, {{0, 1, 1}, {100000, 1, 1}, {200000, 1, 1}, {300000, 1, 1}}),
              (std::vector<bool>{false, true, false, true}));
}

TEST(MouseTracker, OtherButtonIsNoDoubleClick) {
    pc::MouseTracker tracker;
    Presses(tracker, {{0, 1, 1}});
    EXPECT_EQ(Presses(tracker, {{100000, 1, 1}}, pc::kButtonRight), (std::vector<bool>{false}));
}

TEST(MouseTracker, DragReportsMovesWithTheButtonHeldAndAutoEventsRepeat) {
    pc::MouseTracker tracker;
    std::vector<InputEvent> out;
    tracker.Report(At(Action::Press, 10, 4), 1000000, out);
    EXPECT_EQ(tracker.NextAutoDue(), std::optional<std::uint64_t>(1440000));
    tracker.Tick(1439999, out);
    ASSERT_EQ(out.size(), 1u); // not yet
    tracker.Report(At(Action::Motion, 12, 4), 1100000, out);
    tracker.Report(At(Action::Motion, 12, 4), 1150000, out); // same cell: nothing new
    tracker.Tick(1440000, out);
    tracker.Tick(1460000, out); // repeat interval not over
    tracker.Tick(1495000, out);
    tracker.Report(At(Action::Release, 12, 4), 1500000, out);
    tracker.Tick(2000000, out); // released: no more auto events
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1].kind, InputKind::MouseMove);
    EXPECT_EQ(out[1].x, 12);
    EXPECT_EQ(out[1].buttons, pc::kButtonLeft);
    EXPECT_EQ(out[2].kind, InputKind::MouseAuto);
    EXPECT_EQ(out[2].x, 12);
    EXPECT_EQ(out[3].kind, InputKind::MouseAuto);
    EXPECT_EQ(out[4].kind, InputKind::MouseUp);
    EXPECT_EQ(out[4].buttons, 0);
    EXPECT_FALSE(tracker.NextAutoDue());
}

TEST(MouseTracker, ReleaseWithoutPressStillGivesAReleaseAndLegacyReleaseFreesAll) {
    pc::MouseTracker tracker;
    std::vector<InputEvent> out;
    // Whatever the tracker thinks is down, a release reaches the program: a gesture it tracks
    // ends with it.
    tracker.Report(At(Action::Release, 3, 4), 0, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, InputKind::MouseUp);
    EXPECT_EQ(out[0].buttons, 0);
    EXPECT_EQ(out[0].x, 3);
    EXPECT_EQ(out[0].y, 4);
    EXPECT_FALSE(tracker.NextAutoDue());
    out.clear();
    tracker.Report(At(Action::Press, 3, 3, pc::kButtonLeft), 10, out);
    tracker.Report(At(Action::Press, 3, 3, pc::kButtonRight), 20, out);
    EXPECT_EQ(tracker.ButtonsHeld(), pc::kButtonLeft | pc::kButtonRight);
    tracker.Report(At(Action::Release, 3, 3, 0), 30, out);
    EXPECT_EQ(tracker.ButtonsHeld(), 0);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2].kind, InputKind::MouseUp);
}

} // namespace
