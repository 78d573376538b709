#pragma once
// The framework's demonstration: a menu bar with submenus and a command on the bar itself, a
// status line with hints, a dialog with the usual controls, message boxes, and a window that
// lists the keys and mouse actions as the application receives them (with their PC codes), so
// the terminal backend can be watched at work.
#include "tv/Application.h"

#include <deque>
#include <string>

namespace tv::demo {

// The demonstration's own commands.
inline constexpr std::uint16_t cmDemoDialog = 100;
inline constexpr std::uint16_t cmDemoMessage = 101;
inline constexpr std::uint16_t cmDemoEvents = 102;
inline constexpr std::uint16_t cmDemoColour = 103;
inline constexpr std::uint16_t cmDemoBlackWhite = 104;
inline constexpr std::uint16_t cmDemoLaptop = 105;
inline constexpr std::uint16_t cmDemoLines = 106;
inline constexpr std::uint16_t cmDemoAbout = 107;

class EventLogWindow;

class DemoApp : public Application {
public:
    DemoApp(pc::Screen& screen, pc::Clock& clock);

    std::unique_ptr<MenuBar> InitMenuBar(const Rect& bounds) override;
    std::unique_ptr<StatusLine> InitStatusLine(const Rect& bounds) override;
    void GetEvent(Event& event) override;
    void HandleEvent(Event& event) override;

private:
    void RunDialog();
    void RunMessages();
    void OpenEventLog();
    void ChangeMode(std::uint16_t mode);

    EventLogWindow* eventLog_ = nullptr;
};

// A text for an event as the log shows it ("klavesa 3B00 shift 00", "mys dole 10,5 ...",
// "prikaz 100").
std::string DescribeEvent(const Event& event);

} // namespace tv::demo
