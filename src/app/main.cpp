// cipovar: the timing calibration, the console start-up, then the line mode or the windowed
// interface.
#include "app/ConsoleStartup.h"
#include "app/LineMode.h"
#include "app/ProgramPath.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "boardports/BoardPorts.h"
#include "data/Settings.h"
#include "pc/clock/RealClock.h"
#include "pc/console/StdConsole.h"
#include "pc/exit/ExitGuard.h"
#include "pc/realtime/RealtimeScheduling.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // However the program ends, the board is left idle; a signal during a chip operation
    // waits for the chip's power-down.
    pc::ExitGuard guard;
    pc::StdConsole console;
    // Chip operations run at real-time priority where the system allows it.
    pc::RealtimeScheduling realtime(console, pc::RealtimeScheduling::WantedByEnvironment());
    pc::RealClock clock;
    boardports::BoardPorts bus(boardports::PortEnvironment::FromProcess(), clock, console, &guard);
    board::BoardLink link(bus, clock, console);
    if (link.CalibrateTimer() == board::BoardLink::Calibration::ProgramEnds) {
        return 0;
    }

    data::WorkData work;
    data::ProgSettings settings;
    app::ConsoleStartup programmer(console, work, settings,
                                   std::vector<std::string>(argv + 1, argv + argc),
                                   app::ProgramDirectory(), data::kSettingsFileName);
    switch (programmer.Run()) {
    case app::ConsoleStartup::Next::EndProgram:
        return 0;
    case app::ConsoleStartup::Next::LineMode: {
        board::ChipOperations ops(link, settings, work);
        ops.SetExitGuard(&guard);
        ops.SetRealtime(&realtime);
        return app::RunLineMode(ops, settings, console,
                                {.NoAsk = programmer.NoAsk,
                                 .EraseFirst = programmer.EraseFirst,
                                 .BeforeWait = [&bus] { bus.KeepRecords(); }});
    }
    case app::ConsoleStartup::Next::Windowed:
        break;
    }
    console.Diagnostic("cipovar: the full-screen interface is not available in this build; "
                       "\"/LINE\" with a file name programs a chip from the console");
    return 1;
}
