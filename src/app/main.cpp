// cipovar: the timing calibration, the console start-up, then the line mode or the windowed
// interface.
#include "app/ProgrammerApp.h"
#include "app/console/ConsoleStartup.h"
#include "app/console/LineMode.h"
#include "app/console/ProgramPath.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "boardports/BoardPorts.h"
#include "data/Settings.h"
#include "pc/clock/RealClock.h"
#include "pc/console/DiagnosticRelay.h"
#include "pc/console/StandardDescriptors.h"
#include "pc/console/StdConsole.h"
#include "pc/exit/CpuLimit.h"
#include "pc/exit/ExitGuard.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "pc/operation/BoardOwner.h"
#include "pc/realtime/RealtimeScheduling.h"
#include "pc/screen/TerminalScreen.h"
#include "tv/Palette.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard descriptor must not become the trace's or
    // the port's, or the program's texts would go there.
    if (!pc::FillClosedStandardDescriptors()) {
        return 1;
    }
    pc::UseLanguage(pc::LanguageOfEnvironment());
    // Asked for the version, the program says only that, before it calibrates or touches a port.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version" || std::string_view(argv[i]) == "-V") {
            std::puts(CIPOVAR_VERSION_LINE);
            return 0;
        }
    }
    // However the program ends, the board is left idle and the terminal given back; a signal
    // during a chip operation waits for the chip's power-down. The guard owns every signal
    // handler of the program.
    pc::ExitGuard guard;
    pc::LowerSoftCpuLimit();
    pc::StdConsole console;
    // The board layer's diagnostics; the windowed program shows them on its screen.
    pc::DiagnosticRelay diagnostics(console);
    // Chip operations run at real-time priority where the system allows it.
    pc::RealtimeScheduling realtime(diagnostics, pc::RealtimeScheduling::WantedByEnvironment());
    pc::RealClock clock;
    boardports::BoardPorts bus(boardports::PortEnvironment::FromProcess(), clock, diagnostics,
                               &guard, /*withGuardian=*/true);
    board::BoardLink link(bus, clock, diagnostics);
    if (link.CalibrateTimer() == board::BoardLink::Calibration::ProgramEnds) {
        return 0;
    }

    data::WorkData work;
    data::ProgSettings settings;
    // The screen mode found at start, as the framework classifies the terminal: the default
    // of VideoMode.
    const std::uint16_t startVideoMode = tv::ClassifyScreen(
        pc::TerminalOptions::FromEnvironment().colours != pc::ColourMode::Monochrome,
        pc::TerminalRows(STDOUT_FILENO));
    app::ConsoleStartup startup(console, work, settings,
                                std::vector<std::string>(argv + 1, argv + argc),
                                app::ProgramDirectory(), data::kSettingsFileName, startVideoMode);
    const app::ConsoleStartup::Next next = startup.Run();
    if (next == app::ConsoleStartup::Next::EndProgram) {
        return 0;
    }
    if (next == app::ConsoleStartup::Next::LineModeFailed) {
        return app::kLineModeFailure;
    }
    board::ChipOperations ops(link, settings, work);
    // Every chip operation and every wait for the user goes through the one owner of the board.
    pc::BoardOwner owner(bus, &guard, &realtime);
    ops.SetOwner(&owner);
    if (next == app::ConsoleStartup::Next::LineMode) {
        return app::RunLineMode(ops, settings, work, console,
                                {.NoAsk = startup.NoAsk,
                                 .EraseFirst = startup.EraseFirst,
                                 .Operation = startup.Operation,
                                 .Lock1 = startup.Line.Lock1,
                                 .Lock2 = startup.Line.Lock2,
                                 .FileName = startup.LineFileName});
    }
    std::string error;
    std::unique_ptr<pc::TerminalScreen> screen = pc::TerminalScreen::Open(error);
    if (screen == nullptr) {
        console.Diagnostic(pc::Fill(pc::Tr("cipovar: okenni program nelze spustit: {1}; \"/LINE\" "
                                           "se jmenem souboru naprogramuje cip z konzole."),
                                    error));
        return 1;
    }
    diagnostics.KeepLines();
    app::TProgrammerApp programmer(*screen, clock, link, ops, settings, work, startup.HelpFileName);
    programmer.ShowDiagnosticsOf(diagnostics);
    programmer.WindowedStartup();
    programmer.Run();
    // On a true-colour terminal the screen fades to black before the terminal is restored.
    programmer.Looks().FadeOut();
    return 0;
}
