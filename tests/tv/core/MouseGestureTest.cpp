// A mouse gesture never keeps the keys from the program: whatever comes between a press and its
// release (a key, a resize, a box opened, the focus moved), the gesture ends there, acts on
// nothing, and the keys work again.
#include "ShellApp.h"
#include "tv/Button.h"
#include "tv/Desktop.h"
#include "tv/MessageBox.h"
#include "tv/Window.h"
#include "tv/testing/Harness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr std::uint16_t cmPressed = 130;

// F4 opens a box from the event fetch itself, as the programs' notice does; F8 is a key the
// application only notes.
class GestureApp : public tvtest::ShellApp {
public:
    using tvtest::ShellApp::ShellApp;
    void GetEvent(tv::Event& event) override {
        tvtest::ShellApp::GetEvent(event);
        if (event.IsKey(tv::kbF4)) {
            event.Clear();
            tv::MessageBox(*this, tv::BoxKind::Information, "\x03Hlaseni", tv::BoxButton::OK);
        }
    }
    void HandleEvent(tv::Event& event) override {
        if (event.IsKey(tv::kbF8)) {
            ++f8Keys;
            event.Clear();
            return;
        }
        tvtest::ShellApp::HandleEvent(event);
    }
    bool Issued(std::uint16_t command) const {
        return std::find(commands.begin(), commands.end(), command) != commands.end();
    }

    int f8Keys = 0;
};

enum class Target { StatusItem, Button, TitleBar };
enum class Between {
    Nothing,
    Key,
    StatusKey,
    Resize,
    TooSmallAndBack,
    BoxOpened,
    FocusMoved,
    TerminalFocus,
};

struct Order {
    Target target;
    Between between;
};

std::string Name(const ::testing::TestParamInfo<Order>& info) {
    static const char* const kTargets[] = {"StatusItem", "Button", "TitleBar"};
    static const char* const kBetween[] = {
        "Nothing",         "Key",       "StatusKey",  "Resize",
        "TooSmallAndBack", "BoxOpened", "FocusMoved", "TerminalFocus"};
    return std::string(kTargets[static_cast<int>(info.param.target)]) + "Then" +
           kBetween[static_cast<int>(info.param.between)];
}

class MouseGestureTest : public ::testing::TestWithParam<Order> {};

TEST_P(MouseGestureTest, ReleaseAfterAnInterruptionActsOnNothingAndKeysWorkAgain) {
    const Order order = GetParam();
    tv::testing::Harness h;
    GestureApp app(h.Screen(), h.Clock());
    h.Attach(app);
    auto* window =
        app.GetDesktop()->Insert(std::make_unique<tv::Window>(tv::Rect{10, 3, 50, 13}, "Okno", 1));
    window->Insert(std::make_unique<tv::Button>(tv::Rect{3, 4, 15, 6}, "~S~tisk", cmPressed));
    auto* other =
        app.GetDesktop()->Insert(std::make_unique<tv::Window>(tv::Rect{52, 3, 75, 10}, "Druhe", 2));
    window->Select();
    const tv::Rect placed = window->Bounds();

    tv::Point at;
    switch (order.target) {
    case Target::StatusItem:
        at = {3, 24}; // "F1 Napoveda"
        break;
    case Target::Button:
        at = {16, 8}; // the button's face
        break;
    case Target::TitleBar:
        at = {20, 4}; // the window's top line (the desktop starts on row 1)
        break;
    }
    h.Then([&] { h.Mouse(pc::InputKind::MouseDown, at.x, at.y); });
    h.Then([&] {
        switch (order.between) {
        case Between::Nothing:
            break;
        case Between::Key:
            h.Key(tv::kbF8);
            break;
        case Between::StatusKey:
            h.Key(tv::kbF6); // the status line makes the command for the next window of it
            break;
        case Between::Resize:
            h.Screen().ResizeTerminal(100, 30);
            break;
        case Between::TooSmallAndBack:
            h.Screen().ResizeTerminal(60, 20);
            h.Mouse(pc::InputKind::MouseUp, at.x, at.y); // dropped with the screen too small
            h.Screen().ResizeTerminal(80, 25);
            break;
        case Between::BoxOpened:
            h.Key(tv::kbF4);
            h.Mouse(pc::InputKind::MouseUp, 40, 12); // the release goes to the box
            h.Key(tv::kbEnter);
            break;
        case Between::FocusMoved:
            other->Select();
            break;
        case Between::TerminalFocus: {
            // The terminal's window lost the keyboard: the release may go to another window.
            pc::InputEvent focus;
            focus.kind = pc::InputKind::FocusChanged;
            h.Screen().Push(focus);
            break;
        }
        }
    });
    // Still tracking, these would drag the window by (3, 1), or click the item they come back
    // to.
    const tv::Point away{at.x + 3, at.y + 1};
    const tv::Point release = order.target == Target::TitleBar ? away : at;
    h.Then([&] {
        h.Mouse(pc::InputKind::MouseMove, away.x, away.y);
        h.Mouse(pc::InputKind::MouseMove, release.x, release.y);
        h.Mouse(pc::InputKind::MouseUp, release.x, release.y);
        h.Key(tv::kbAltX);
    });
    EXPECT_EQ(h.Run(), tv::cmQuit) << "Alt+X must reach the application\n" << h.Text();
    EXPECT_FALSE(h.EndedByScript());

    const bool uninterrupted = order.between == Between::Nothing;
    switch (order.target) {
    case Target::StatusItem:
        EXPECT_EQ(app.Issued(tv::cmHelp), uninterrupted);
        break;
    case Target::Button:
        EXPECT_EQ(app.Issued(cmPressed), uninterrupted);
        break;
    case Target::TitleBar:
        EXPECT_EQ(window->Bounds(), uninterrupted ? placed.Moved(3, 1) : placed);
        break;
    }
    EXPECT_EQ(app.f8Keys, order.between == Between::Key ? 1 : 0) << "the key is kept, not lost";
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MouseGestureTest, ::testing::ValuesIn([] {
        std::vector<Order> orders;
        for (Target target : {Target::StatusItem, Target::Button, Target::TitleBar}) {
            for (Between between : {Between::Nothing, Between::Key, Between::StatusKey,
                                    Between::Resize, Between::TooSmallAndBack, Between::BoxOpened,
                                    Between::FocusMoved, Between::TerminalFocus}) {
                orders.push_back({target, between});
            }
        }
        return orders;
    }()),
    Name);

} // namespace
