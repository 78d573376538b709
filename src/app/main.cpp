// cipovar: the timing calibration, the console start-up, then the line mode or the windowed
// interface.
#include "app/LineMode.h"
#include "app/ProgramPath.h"
#include "app/ProgrammerApp.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "data/Settings.h"
#include "pc/clock/RealClock.h"
#include "pc/console/StdConsole.h"
#include "sim/ChipFile.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The board the program drives. Only the simulated board exists in this build: a request for
// real hardware is refused with a clear line instead of being served by the simulation.
std::unique_ptr<pc::PortBus> OpenBoardBus(pc::Clock& clock, pc::Console& console) {
    const char* board = std::getenv("CIPOVAR_BOARD");
    const std::string_view choice = board != nullptr ? board : "auto";
    if (choice != "auto" && choice != "sim") {
        console.Diagnostic("cipovar: CIPOVAR_BOARD=" + std::string(choice) +
                           " is not available in this build; only the simulated board (sim) is");
        return nullptr;
    }
    const char* simText = std::getenv("CIPOVAR_SIM");
    sim::ParsedSimOptions parsed = sim::ParseSimOptions(simText != nullptr ? simText : "");
    for (const std::string& error : parsed.errors) {
        console.Diagnostic("cipovar: CIPOVAR_SIM: " + error);
    }
    if (!parsed.errors.empty()) {
        return nullptr;
    }
    std::string chipFile;
    if (const char* path = std::getenv("CIPOVAR_SIM_CHIP"); path != nullptr) {
        chipFile = path;
    } else if (parsed.options.chip != nullptr) {
        chipFile = sim::DefaultChipFilePath(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"),
                                            *parsed.options.chip);
    }
    console.Diagnostic("cipovar: simulated programmer board, " + sim::Describe(parsed.options) +
                       (chipFile.empty() ? "" : ", chip kept in " + chipFile));
    return std::make_unique<sim::SimBoard>(
        clock, parsed.options, chipFile, [&console](std::string_view message) {
            console.Diagnostic("cipovar: " + std::string(message));
        });
}

} // namespace

int main(int argc, char** argv) {
    pc::StdConsole console;
    pc::RealClock clock;
    const std::unique_ptr<pc::PortBus> bus = OpenBoardBus(clock, console);
    if (!bus) {
        return 1;
    }
    board::BoardLink link(*bus, clock, console);
    if (link.CalibrateTimer() == board::BoardLink::Calibration::ProgramEnds) {
        return 0;
    }

    data::WorkData work;
    data::ProgSettings settings;
    app::TProgrammerApp programmer(console, work, settings,
                                   std::vector<std::string>(argv + 1, argv + argc),
                                   app::ProgramDirectory(), data::kSettingsFileName);
    switch (programmer.ConsoleStartup()) {
    case app::TProgrammerApp::Next::EndProgram:
        return 0;
    case app::TProgrammerApp::Next::LineMode: {
        board::ChipOperations ops(link, settings, work);
        return app::RunLineMode(ops, settings, console,
                                {.NoAsk = programmer.NoAsk, .EraseFirst = programmer.EraseFirst});
    }
    case app::TProgrammerApp::Next::Windowed:
        break;
    }
    console.Diagnostic("cipovar: the full-screen interface is not available in this build; "
                       "\"/LINE\" with a file name programs a chip from the console");
    return 1;
}
