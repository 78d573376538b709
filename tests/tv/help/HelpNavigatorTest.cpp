#include "tv/help/HelpNavigator.h"

#include "HelpFromSource.h"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Topic 1 has three cross-references, the last one far below the first screen.
const char* const kSource = R"(.topic 1
{first|2} and {second|3}
 line
 line
 line
 line
{third|2}
.topic 2
Two, no references.
.topic 3
Three {back to one|1}
)";

class HelpNavigatorTest : public ::testing::Test {
protected:
    HelpNavigatorTest() : file_(HelpFromSource(kSource)) {}
    HelpFile file_;
    HelpHistory history_;
};

TEST_F(HelpNavigatorTest, TabAndShiftTabWrapAndKeepTheSelectionInView) {
    HelpNavigator help(file_, history_, 20, 3);
    help.Show(1);
    EXPECT_EQ(help.Selected(), 0);
    const int forward[] = {1, 2, 0, 1};
    for (int expected : forward) {
        help.SelectNext();
        EXPECT_EQ(help.Selected(), expected);
    }
    help.SelectPrevious();
    help.SelectPrevious();
    EXPECT_EQ(help.Selected(), 2); // from the first back to the last
    EXPECT_EQ(help.Top(), 3);      // its line 5 is the last of three shown
    help.SelectNext();
    EXPECT_EQ(help.Top(), 0);

    help.Show(2);
    EXPECT_EQ(help.Selected(), -1);
    help.SelectNext();
    help.SelectPrevious();
    EXPECT_EQ(help.Selected(), -1);
    EXPECT_FALSE(help.Follow());
}

TEST_F(HelpNavigatorTest, FollowingAddsToTheHistoryAndBackReturns) {
    HelpNavigator help(file_, history_, 20, 3);
    help.Show(1);
    help.SelectNext(); // "second" -> 3
    ASSERT_TRUE(help.Follow());
    EXPECT_EQ(help.Topic(), 3);
    EXPECT_EQ(help.Selected(), 0);
    ASSERT_TRUE(help.Follow()); // "back to one" -> 1
    EXPECT_EQ(history_.Topics(), (std::deque<std::uint16_t>{1, 3, 1}));

    EXPECT_TRUE(help.Back());
    EXPECT_EQ(help.Topic(), 3);
    EXPECT_TRUE(help.Back());
    EXPECT_EQ(help.Topic(), 1);
    EXPECT_FALSE(help.Back()); // the first entry stays
    EXPECT_EQ(help.Topic(), 1);
}

TEST_F(HelpNavigatorTest, StepsToNeighboursWithoutHistoryAndShowsMissingText) {
    HelpNavigator help(file_, history_, 20, 3);
    help.Show(3);
    help.Step(+1);
    EXPECT_EQ(help.Topic(), 4);
    ASSERT_FALSE(help.Layout().lines.empty());
    EXPECT_EQ(help.Layout().lines[0], U"Pro tuto polozku");
    help.Step(-2);
    EXPECT_EQ(help.Topic(), 2);
    EXPECT_EQ(history_.Topics(), (std::deque<std::uint16_t>{1}));
    help.Show(0);
    help.Step(-1);
    EXPECT_EQ(help.Topic(), 0);
}

TEST_F(HelpNavigatorTest, ClickSelectsTheReferenceUnderTheMouseAndScrollingStaysInside) {
    HelpNavigator help(file_, history_, 20, 3);
    help.Show(1);
    EXPECT_TRUE(help.SelectAt(12, 0)); // "first and second": column 12 is in "second"
    EXPECT_EQ(help.Selected(), 1);
    EXPECT_FALSE(help.SelectAt(6, 0)); // "and"
    EXPECT_EQ(help.Selected(), 1);
    help.Scroll(100);
    EXPECT_EQ(help.Top(), 3); // six lines, three shown
    EXPECT_TRUE(help.SelectAt(0, 2));
    EXPECT_EQ(help.Selected(), 2);
    help.Scroll(-100);
    EXPECT_EQ(help.Top(), 0);
}

} // namespace
} // namespace tv
