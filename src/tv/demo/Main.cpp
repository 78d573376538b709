// tvdemo: the framework's demonstration program on the real terminal.
#include "pc/clock/RealClock.h"
#include "pc/exit/ExitGuard.h"
#include "pc/screen/TerminalScreen.h"
#include "tv/demo/DemoApp.h"

#include <cstdio>
#include <string>

int main() {
    // The program's signal handlers: the terminal given back however it ends, stops, SIGCONT
    // and new sizes handled.
    pc::ExitGuard guard;
    std::string error;
    auto screen = pc::TerminalScreen::Open(error);
    if (!screen) {
        std::fprintf(stderr, "tvdemo: %s\n", error.c_str());
        return 1;
    }
    pc::RealClock clock;
    tv::demo::DemoApp app(*screen, clock);
    app.Run();
    return 0;
}
