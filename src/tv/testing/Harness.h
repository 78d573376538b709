#pragma once
// Runs views and applications headless: an in-memory screen on a virtual clock, scripted keys
// and mouse actions, and the screen read back as text and attributes.
//
// The modal loops of the framework block until they end, so a test queues its steps first:
// each step runs when the application has handled all input given so far, has run its idle
// step once and waits for more (the screen is then drawn and flushed). A step may look at the
// screen, change things and feed more input. When no step is left and the input is used up, the
// harness ends every modal run (each returns cmCancel), so a dialog that was never closed ends the
// test instead of hanging it.
//
//   tv::testing::Harness h;
//   tv::Application& app = h.App();
//   h.Keys({tv::kbTab, tv::kbEnter});
//   h.Then([&] { EXPECT_NE(h.FindRow("Informace"), -1); h.Key(tv::kbEsc); });
//   auto result = h.Exec(dialog);
#include "pc/clock/VirtualClock.h"
#include "pc/screen/MemoryScreen.h"
#include "tv/Application.h"
#include "tv/Geometry.h"
#include "tv/Keys.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace tv::testing {

// A MemoryScreen that runs the harness's next step when it is asked for input it does not
// have.
class ScriptedScreen : public pc::MemoryScreen {
public:
    ScriptedScreen(int width, int height, bool colour, std::function<void()> onStarved)
        : pc::MemoryScreen(width, height, colour), onStarved_(std::move(onStarved)) {}
    std::optional<pc::InputEvent> Poll(int timeoutMillis) override;

private:
    std::function<void()> onStarved_;
};

class Harness {
public:
    explicit Harness(int width = 80, int height = 25, bool colour = true);
    ~Harness();

    pc::VirtualClock& Clock() { return clock_; }
    ScriptedScreen& Screen() { return *screen_; }

    // A plain application on this screen, made and initialised on first use.
    Application& App();
    // Use another application (one made on Screen() and Clock()).
    void Attach(Application& app) { app_ = &app; }

    // --- input ---
    void Key(std::uint16_t keyCode, std::uint8_t shiftState = 0);
    void Keys(std::initializer_list<std::uint16_t> keyCodes);
    void Type(std::string_view utf8);
    void Click(int x, int y, bool doubleClick = false);
    void Mouse(pc::InputKind kind, int x, int y, std::uint8_t buttons = pc::kButtonLeft);
    // A step to run when the input so far has been handled (see above).
    void Then(std::function<void()> step);

    // --- running ---
    // Runs the view modally in the application (or in `owner`) and returns how it ended.
    std::uint16_t Exec(View& view, Group* owner = nullptr);
    // Runs the application's main loop until it quits or the script is used up.
    std::uint16_t Run();
    // Whether the last run ended because the script was used up (not by the view itself).
    bool EndedByScript() const { return endedByScript_; }
    // Runs any blocking call under the script, e.g. a message box.
    template <class F> auto Drive(F&& call) {
        Begin();
        auto result = call();
        End();
        return result;
    }

    // --- reading the screen (as last flushed) ---
    std::string Row(int y) const;
    // width cells of row y from column x, as UTF-8.
    std::string Cells(int x, int y, int width) const;
    // The whole screen, rows joined by '\n', trailing blanks removed.
    std::string Text() const;
    // First row containing text, -1 when none.
    int FindRow(std::string_view text) const;
    // Column where text starts on row y, -1 when absent.
    int FindInRow(int y, std::string_view text) const;
    std::uint8_t Attr(int x, int y) const;
    char32_t Glyph(int x, int y) const;
    int Width() const;
    int Height() const;

private:
    void Starved();
    void Begin();
    void End();

    pc::VirtualClock clock_;
    std::unique_ptr<ScriptedScreen> screen_;
    std::unique_ptr<Application> ownApp_;
    Application* app_ = nullptr;
    std::deque<std::function<void()>> steps_;
    bool running_ = false;
    bool endedByScript_ = false;
    bool idledOnce_ = false;
};

} // namespace tv::testing
