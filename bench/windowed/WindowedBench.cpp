// Runs the windowed cipovar in real time in a terminal (a private tmux server) on the simulated
// board with a port trace, and programs the example from the menu (blank check, write, verify;
// no stepping) the way a user does: Enter at the About box and the start-up prompts, Alt+P,
// Enter. It prints
//   - the start-up: from the start of the process to the About box on the screen, calibration
//     included (target at most 1 s);
//   - the programming command: the time from its first to its last transfer against the floor
//     the protocol sets for the same transfers (common/TraceFloor.h; target at most 1.10 x);
//   - how many different addresses the port monitor was seen showing while the command ran;
//   - the resident memory at the end of the run (target at most 16 MiB).
// The exit code is 1 when a target is missed or the run did not succeed.
//
// With --fast the program is started with /FAST, and the command's time is set against the
// fast line mode's for the same image (cipovar /LINE /NOASK /FAST, first to last access;
// target at most 1.10 x) instead of the protocol floor.
#include "../common/TraceFloor.h"
#include "support/RunProgram.h"
#include "support/Tmux.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kStartupTarget = 1.0;    // seconds
constexpr double kCommandTarget = 1.10;   // times the floor
constexpr double kMemoryTargetMiB = 16.0; // resident
constexpr std::chrono::seconds kPatience{30};

double ResidentMiB(const std::string& pid) {
    std::ifstream status("/proc/" + pid + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6)) / 1024.0;
        }
    }
    return 0.0;
}

// The accesses of the programming command: the longest run of accesses with no pause of the
// user's length (the benchmark waits a second before and after the command).
std::pair<std::size_t, std::size_t> CommandAccesses(const std::vector<bench::Access>& accesses) {
    constexpr unsigned long long kUserPause = 500'000;
    std::pair<std::size_t, std::size_t> best{0, 0};
    std::size_t begin = 0;
    for (std::size_t i = 1; i <= accesses.size(); ++i) {
        if (i == accesses.size() || accesses[i].micros - accesses[i - 1].micros > kUserPause) {
            if (i - begin > best.second - best.first) {
                best = {begin, i};
            }
            begin = i;
        }
    }
    return best;
}

// The fast line mode on the example: seconds from its first to its last port access.
double FastLineModeSpan(const std::string& d) {
    test_support::RunProgram(CIPOVAR_BINARY,
                             {"/LINE", "/NOASK", "/FAST", CIPOVAR_EXAMPLES_DIR "/blink.hex"}, d, d,
                             {{"CIPOVAR_BOARD", "sim"},
                              {"CIPOVAR_SIM", "chip=2051"},
                              {"CIPOVAR_SIM_CHIP", d + "/line.sim"},
                              {"CIPOVAR_TRACE", d + "/line-trace.txt"}});
    const std::vector<bench::Access> accesses = bench::ReadTrace(d + "/line-trace.txt");
    const bench::TraceCounts c = bench::CountTrace(accesses, 0, accesses.size());
    return (c.lastMicros - c.firstMicros) * 1e-6;
}

} // namespace

int main(int argc, char** argv) {
    const bool fast = argc > 1 && std::string(argv[1]) == "--fast";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("cipovar-windowed-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string d = dir.string();
    std::ofstream(dir / "run.sh") << "cd " << d << " && echo $$ > " << d
                                  << "/pid && CIPOVAR_BOARD=sim CIPOVAR_SIM=chip=2051 "
                                  << "CIPOVAR_SIM_CHIP=" << d << "/chip.sim CIPOVAR_TRACE=" << d
                                  << "/trace.txt exec " CIPOVAR_BINARY " " << (fast ? "/FAST " : "")
                                  << CIPOVAR_EXAMPLES_DIR "/blink.hex 2>" << d << "/stderr.txt\n";
    const auto started = Clock::now();
    test_support::Tmux terminal("sh " + d + "/run.sh; echo EXIT=$?; exec sleep 120", 80, 25, dir);
    bool ok = terminal.Started() && terminal.WaitFor("Programator AT89CX051", kPatience);
    const double startup = std::chrono::duration<double>(Clock::now() - started).count();
    terminal.SendKeys({"Enter"});
    ok = ok && terminal.WaitFor("Pripojte a zapnete", kPatience);
    terminal.SendKeys({"Enter"});
    ok = ok && terminal.WaitFor("Nyni vlozte procesor", kPatience);
    terminal.SendKeys({"Enter"});
    ok = ok && terminal.WaitFor("Inicializace     Alt-Q", kPatience);
    terminal.SendKeys({"M-p"});
    ok = ok && terminal.WaitFor("Potvrdte pritomnost ATMELu", kPatience);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    terminal.SendKeys({"Enter"});
    // Watch the monitor while the command runs.
    std::set<std::string> addresses;
    const auto end = Clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (ok && !done && Clock::now() < end) {
        const std::string screen = terminal.Capture();
        done = screen.find("Programovani je ukonceno.") != std::string::npos;
        const std::size_t at = screen.find(" adres"); // "Zapisuji na adresu: ..." and the like
        if (at != std::string::npos) {
            addresses.insert(screen.substr(at, screen.find('\n', at) - at));
        }
    }
    ok = ok && done;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    std::string pid;
    std::ifstream(dir / "pid") >> pid;
    const double memory = ResidentMiB(pid);
    terminal.SendKeys({"Enter"});
    terminal.SendKeys({"M-x"});
    ok = ok && terminal.WaitFor("Vyjmete procesor z", kPatience);
    terminal.SendKeys({"Enter"});
    ok = ok && terminal.WaitFor("EXIT=0", kPatience);

    const std::vector<bench::Access> accesses = bench::ReadTrace(d + "/trace.txt");
    const auto [first, last] = CommandAccesses(accesses);
    const bench::TraceCounts c = bench::CountTrace(accesses, first, last);
    const double floor = bench::ProtocolFloorSeconds(c);
    const double span = (c.lastMicros - c.firstMicros) * 1e-6;
    const double lineSpan = fast ? FastLineModeSpan(d) : 0.0;
    const double reference = fast ? lineSpan : floor;
    const double ratio = reference > 0 ? span / reference : 0.0;
    std::printf("cipovar (windowed%s) programming examples/blink.hex from the menu, simulated "
                "board, real time\n",
                fast ? ", /FAST" : "");
    std::printf("  start-up to the About box  %.3f s (target <= %.2f)\n", startup, kStartupTarget);
    std::printf("  command: transfers         %ld\n", c.transfers);
    std::printf("  command: written bytes     %ld\n", c.programmingPulses);
    std::printf("  command: power-ups         %ld\n", c.powerUps);
    if (fast) {
        std::printf("  fast line mode, same image %.3f s, 1st to last access\n", lineSpan);
    } else {
        std::printf("  command: protocol floor    %.3f s\n", floor);
    }
    std::printf("  command: 1st to last       %.3f s, %.3f x %s (target <= %.2f)\n", span, ratio,
                fast ? "the fast line mode" : "floor", kCommandTarget);
    std::printf("  addresses seen on screen   %zu\n", addresses.size());
    std::printf("  resident memory at the end %.1f MiB (target <= %.0f)\n", memory,
                kMemoryTargetMiB);
    if (!ok) {
        std::printf("  the run did not succeed; the screen was:\n%s\n", terminal.Capture().c_str());
    }
    std::filesystem::remove_all(dir);
    const bool met = startup <= kStartupTarget && ratio > 0 && ratio <= kCommandTarget &&
                     memory <= kMemoryTargetMiB && addresses.size() > 1;
    return ok && met ? 0 : 1;
}
