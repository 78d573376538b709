// Any command line for cipovar (the input's bytes, arguments split at NUL bytes): the console
// start-up reads it to one of its outcomes, leaves settings that the settings file takes back as
// they are (no option sets a value outside its allowed set), and an outcome of the line mode
// comes only with /LINE.
#include "app/console/ConsoleStartup.h"
#include "data/Settings.h"
#include "pc/console/MemoryConsole.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t at = 0; at < size; ++at) {
        if (bytes[at] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(bytes[at]);
        }
    }
    pc::MemoryConsole console;
    data::WorkData work;
    data::ProgSettings settings;
    // No settings file: the defaults, and nothing of this machine's current folder.
    app::ConsoleStartup startup(console, work, settings, arguments, "/nonexistent/",
                                "/nonexistent/cipovar.cfg");
    const app::ConsoleStartup::Next next = startup.Run();
    if (next == app::ConsoleStartup::Next::LineMode && !startup.LineMode) {
        std::abort();
    }
    const data::ProgSettings back =
        data::SettingsFromFile(data::EncodeSettings(settings), data::kColourTextMode);
    if (data::EncodeSettings(back) != data::EncodeSettings(settings)) {
        std::abort();
    }
    return 0;
}
