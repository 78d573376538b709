#pragma once
// The windowed cipovar: the application object with its menu bar, its status line with hints,
// the quit confirmation, the dispatch of the menu commands, the clock and free-memory views,
// the context help window with its topic history, the port monitor, the looks (palette, screen
// mode, About box and picture, the VGA of the terminal and its fade), and the start-up that
// leads the user from the About box and switching the programmer on to the open "Data" menu.
#include "app/ChipCommands.h"
#include "app/FileCommands.h"
#include "app/NoticeRows.h"
#include "app/PortMonitor.h"
#include "app/ScreenLooks.h"
#include "app/SplashCountdown.h"
#include "board/ChipOperations.h"
#include "data/ProgSettings.h"
#include "data/WorkData.h"
#include "pc/console/DiagnosticRelay.h"
#include "pc/video/DacPalette.h"
#include "pc/video/TerminalVideo.h"
#include "tv/Application.h"
#include "tv/ClockView.h"
#include "tv/StatusLine.h"
#include "tv/help/HelpHistory.h"

#include <string>

namespace app {

// The status line that names the highlighted menu item's purpose.
class TProgStatusLine : public tv::StatusLine {
public:
    using tv::StatusLine::StatusLine;
    std::string Hint(std::uint16_t helpCtx) override;
};

class TProgrammerApp : public tv::Application {
public:
    // The working data, the settings, the board link and the chip operations belong to the
    // program and outlive the application; HelpFileName is the help file's full path,
    // paletteFile where the colours are kept (cipovar.pal in the current directory).
    TProgrammerApp(pc::Screen& screen, pc::Clock& clock, board::BoardLink& link,
                   board::ChipOperations& ops, data::ProgSettings& settings, data::WorkData& work,
                   std::string HelpFileName, std::string paletteFile = kPaletteFileName);
    ~TProgrammerApp() override;

    // The windowed start-up: the port monitor, the palette and the screen mode, the clock and
    // free-memory views, the About box, the prompts to switch the programmer on and insert a chip,
    // the board's re-initialisation, the first signature read and, when no chip answers, the
    // offered connection test; then the step prompts are armed and the "Data" menu is queued to
    // open when the event loop starts.
    void WindowedStartup();
    // The diagnostics kept while the application owns the terminal (which board it drives)
    // stand on the notice rows above the status line from the next idle step on, for the rest
    // of the run; F4 or a click on the rows shows them whole in a box.
    void ShowDiagnosticsOf(pc::DiagnosticRelay& relay) { diagnostics_ = &relay; }

    std::unique_ptr<tv::MenuBar> InitMenuBar(const tv::Rect& bounds) override;
    std::unique_ptr<tv::StatusLine> InitStatusLine(const tv::Rect& bounds) override;
    // Every event any modal run fetches: the help requests open the help window here.
    void GetEvent(tv::Event& event) override;
    void HandleEvent(tv::Event& event) override;
    void Idle() override;

    TPortMonitor* PortMonitor() const { return PortMonitor_; }
    const tv::HelpHistory& HelpTopics() const { return helpHistory_; }
    SplashCountdown& Splash() { return splash_; }
    // The palette, the screen mode, the About box and the fade to black, which the program
    // calls once its event loop has ended, before the terminal is restored.
    ScreenLooks& Looks() { return looks_; }
    // True while the help window is being set up or shown.
    bool HelpOpen() const { return helpOpen_; }

private:
    // The start-up's look at the chip whose signature was just read: a size that differs from
    // the settings, or no chip at all (with the offer of the connection test).
    void StartupChipCheck(std::uint16_t signature);
    // The command's handler; false for a code that has none here.
    bool Dispatch(tv::Event& event);
    // Commands 9 (context help), 119 (back in the history) and 200 (the topic in the event).
    void OpenHelp(const tv::Event& request);
    void ShowDiagnostics();
    // The notice rows' notes, all of them, in an information box.
    void ShowNoticeWhole();

    board::BoardLink& link_;
    board::ChipOperations& ops_;
    data::ProgSettings& settings_;
    data::WorkData& work_;
    std::string helpFileName_;
    SplashCountdown splash_;
    // The terminal as a VGA: its colour registers and the picture's graphics mode.
    pc::video::TerminalVideo video_;
    pc::video::DacPalette dac_{video_};
    ScreenLooks looks_;
    ChipCommands chipCommands_;
    FileCommands fileCommands_;
    tv::HelpHistory helpHistory_{1};
    bool helpOpen_ = false;
    pc::DiagnosticRelay* diagnostics_ = nullptr;
    TNoticeRows* notice_ = nullptr;
    bool noticeOpen_ = false;
    TPortMonitor* PortMonitor_ = nullptr;
    tv::ClockView* ClockView_ = nullptr;
    tv::HeapView* HeapView_ = nullptr;
};

} // namespace app
