// cipmenu: the numbered-menu programmer for the AT89C2051 on the parallel-port board.
#include "boardports/BoardPorts.h"
#include "menuprog/MenuProgram.h"
#include "pc/clock/RealClock.h"
#include "pc/console/DiagnosticRelay.h"
#include "pc/console/StandardDescriptors.h"
#include "pc/console/StdConsole.h"
#include "pc/crt/TerminalCrt.h"
#include "pc/exit/CpuLimit.h"
#include "pc/exit/ExitGuard.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "pc/operation/BoardOwner.h"
#include "pc/realtime/RealtimeScheduling.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Marked here, shown in the language chosen at start.
constexpr const char* kUsage =
    pc::TrMark("Pouziti: cipmenu [<soubor>]\n"
               "<soubor> - binarni soubor 2 KB, ktery polozka 1 zapise do procesoru\n"
               "   (bez nej se jmeno zada polozkou 2)\n"
               "--help, -h - tato napoveda\n"
               "--version, -V - verze programu\n");

// Asked for help or the version, the program says only that: no terminal, no port.
bool AnsweredInformationOption(const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--help" || arg == "-h") {
            std::fputs(pc::Tr(kUsage), stdout);
            return true;
        }
        if (arg == "--version" || arg == "-V") {
            std::puts(CIPOVAR_VERSION_LINE);
            return true;
        }
    }
    return false;
}

// The selected port's backend on the bottom row: the simulated board is named, a port that
// could not be opened shows its cause (the whole advice goes to standard error at the end),
// real hardware shows nothing.
std::string BoardNoteOf(boardports::BoardPorts& ports, std::uint16_t base) {
    const boardports::PortBackend backend = ports.Backend(base);
    switch (backend.kind) {
    case boardports::BackendKind::Simulated:
        return pc::Tr("SIMULOVANY programator");
    case boardports::BackendKind::Unavailable: {
        const std::string cause = ports.PortFailure(base);
        return cause.empty() ? backend.reason : pc::Fill(pc::Tr("Chyba: {1}"), cause);
    }
    case boardports::BackendKind::NotChosen:
    case boardports::BackendKind::Ppdev:
    case boardports::BackendKind::RawPorts:
        break;
    }
    return {};
}

struct MenuRun {
    int exitCode = 0;
    std::string report;     // for standard error once the terminal is back
    bool keepLines = false; // Esc at a debug stop: the board lines as the user stopped them
};

// The menu on the terminal; nothing when the terminal cannot be had (said on standard error).
std::optional<MenuRun> RunMenu(const std::vector<std::string>& args, pc::ExitGuard& guard,
                               pc::RealClock& clock, boardports::BoardPorts& ports,
                               pc::RealtimeScheduling& realtime) {
    std::string error;
    const auto terminal = pc::TerminalCrt::Open(clock, error);
    if (!terminal) {
        std::fprintf(stderr, "cipmenu: %s\n", error.c_str());
        return std::nullopt;
    }
    // Every operation on the board, and every wait for a key, goes through its one owner.
    pc::BoardOwner owner(ports, &guard, &realtime);
    menuprog::MenuProgram program(
        *terminal, ports, clock, &pc::ExitGuard::NotedSignal,
        [&ports](std::uint16_t base) { return BoardNoteOf(ports, base); });
    program.Board().SetOwner(&owner);
    MenuRun run;
    run.exitCode = program.Run(args);
    run.report = program.FailureReport();
    run.keepLines = program.EndedAtDebugStop();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // Before any file is opened: a closed standard descriptor must not become the trace's or
    // the port's, or the program's texts would go there.
    if (!pc::FillClosedStandardDescriptors()) {
        return 1;
    }
    pc::UseLanguage(pc::LanguageOfEnvironment());
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AnsweredInformationOption(args)) {
        return 0;
    }
    // However the program ends, the board is left idle, the trace written out and the terminal
    // given back. A signal is only noted: the program powers the chip down by its own
    // transfers and ends by the signal once the terminal is back; a second one while the chip
    // is powered waits for that power-down. Esc at a debug stop ends the program past the
    // guard, with the lines as the user stopped them.
    pc::ExitGuard guard(pc::ExitGuard::Ending::InOrder);
    pc::LowerSoftCpuLimit();
    pc::RealClock clock;
    // The port layer's notes for the user (which board is driven, a device that cannot be
    // opened): standard error would scribble over the full screen, so they are kept and go to
    // standard error once the terminal is back.
    pc::StdConsole console;
    pc::DiagnosticRelay diagnostics(console);
    diagnostics.KeepLines();
    auto ports = std::make_unique<boardports::BoardPorts>(
        boardports::PortEnvironment::FromProcess(), clock, diagnostics, &guard,
        /*withGuardian=*/true);
    // Its notes go with the port layer's to standard error once the terminal is back.
    pc::RealtimeScheduling realtime(diagnostics, pc::RealtimeScheduling::WantedByEnvironment());
    const std::optional<MenuRun> run = RunMenu(args, guard, clock, *ports, realtime);
    if (!run) {
        return 1;
    }
    diagnostics.PassLines();
    if (!run->report.empty()) {
        std::fprintf(stderr, "%s\n", run->report.c_str());
    }
    if (const int signal = pc::ExitGuard::NotedSignal(); signal != 0) {
        ports.reset(); // the chip is already powered down; the port is released
        guard.EndBySignal(signal);
    }
    if (run->keepLines) {
        // The port layer leaves a real board idle when it shuts down; after Esc at a debug
        // stop the user asked for the lines as they are, so the program ends without shutting
        // it down. The simulated chip is still kept; the terminal is already restored.
        ports->EndLeavingTheLines();
        std::fflush(nullptr);
        std::_Exit(run->exitCode);
    }
    return run->exitCode;
}
