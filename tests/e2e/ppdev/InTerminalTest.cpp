// The windowed cipovar and cipmenu in a real terminal (tmux) on the path of a real port: the
// stand-in for the kernel's driver with the simulated board behind it. The programming
// scenario of the windowed program and cipmenu's items 1, 3 and 8 give the same wire and the
// same chip as on the simulated board; every injected port failure is named where the user
// looks, and never as a missing chip or board.
#include "e2e/ppdev/StandIn.h"
#include "support/PollUntil.h"
#include "support/TempDir.h"
#include "support/Tmux.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using test_support::Quoted;
using test_support::ReadAll;

// One program in a tmux window of its own, started in `folder` with the variables given; the
// shell notes its exit status in status.txt afterwards and stays.
class TerminalRun {
public:
    // `errorsShown`: standard error goes to the terminal too (else to stderr.txt).
    TerminalRun(const fs::path& folder, const std::string& program,
                const test_support::Environment& environment, bool errorsShown = false)
        : folder_(folder) {
        std::ofstream script(folder / "run.sh");
        script << "cd " << Quoted(folder.string()) << "\n";
        for (const auto& [name, value] : environment.Entries()) {
            script << "export " << name << "=" << Quoted(value.value_or("")) << "\n";
        }
        script << program << (errorsShown ? "" : " 2> stderr.txt")
               << "; echo $? > status.txt; echo program-exit; sleep 600\n";
        script.close();
        tmux_ = std::make_unique<test_support::Tmux>("sh " + Quoted((folder / "run.sh").string()),
                                                     80, 25, folder);
    }
    bool WaitFor(const std::string& text, int seconds = 30) {
        return tmux_->WaitFor(text, std::chrono::seconds(seconds));
    }
    bool Answer(const std::string& shown, const std::vector<std::string>& keys) {
        if (!WaitFor(shown)) {
            return false;
        }
        tmux_->SendKeys(keys);
        return true;
    }
    bool WaitGone(const std::string& text) { return tmux_->WaitGone(text); }
    void Keys(const std::vector<std::string>& keys) { tmux_->SendKeys(keys); }
    void Text(const std::string& text) { tmux_->SendText(text); }
    const std::string& Screen() const { return tmux_->LastScreen(); }
    // Waits for the program's end; its exit status, or -1 when it did not end.
    int Ended() {
        if (!test_support::PollUntil(test_support::Within(std::chrono::seconds(30)),
                                     [&] { return fs::exists(folder_ / "status.txt"); })) {
            return -1;
        }
        return std::atoi(ReadAll(folder_ / "status.txt").c_str());
    }

private:
    fs::path folder_;
    std::unique_ptr<test_support::Tmux> tmux_;
};

test_support::Environment SimEnvironment(const fs::path& folder) {
    return {{"CIPOVAR_BOARD", "sim"},
            {"CIPOVAR_SIM_CHIP", (folder / "chip.sim").string()},
            {"CIPOVAR_TRACE", (folder / "trace.txt").string()},
            {"CIPOVAR_REALTIME", "off"}};
}

// The same board behind the stand-in.
test_support::Environment PortEnvironment(const fs::path& folder, const std::string& failure = "",
                                          int ports = 1) {
    test_support::Environment environment = SimEnvironment(folder);
    environment.Add(stand_in::PortEnvironment(folder.string(), failure, "", ports));
    return environment;
}

class InTerminalTest : public testing::Test {
protected:
    void SetUp() override {
        if (!test_support::TmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
        }
        for (const fs::path& folder : {Sim(), Port()}) {
            fs::create_directories(folder);
        }
    }
    fs::path Sim() const { return dir_.Path() / "sim"; }
    fs::path Port() const { return dir_.Path() / "port"; }

    // Both runs' traces the same access for access, their chips the same, and the board
    // behind the stand-in left idle with nothing against its protocol.
    void ExpectSameWireAndChip() const {
        const std::vector<std::string> sim = stand_in::Accesses((Sim() / "trace.txt").string());
        const std::vector<std::string> port = stand_in::Accesses((Port() / "trace.txt").string());
        ASSERT_FALSE(sim.empty());
        EXPECT_TRUE(port == sim) << stand_in::FirstDifference(sim, port);
        EXPECT_TRUE(ReadAll(Port() / "chip.sim") == ReadAll(Sim() / "chip.sim"))
            << "the chips differ";
        const std::vector<std::string> calls = stand_in::Calls(Port().string());
        for (const std::string& call : calls) {
            EXPECT_EQ(call.find("kept-bits"), std::string::npos) << call;
            EXPECT_FALSE(call.ends_with(" EINVAL")) << call;
        }
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[calls.size() - 2], "board idle");
        EXPECT_EQ(calls.back(), "violations 0: ");
    }

    test_support::TempDir dir_;
};

const std::string kExampleBin = CIPOVAR_EXAMPLES_DIR "/blink.bin";

// The windowed program's start-up answered, the example programmed from the menu, then quit.
void ProgramTheExample(TerminalRun& run) {
    ASSERT_TRUE(run.Answer("Programator AT89CX051", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Pripojte a zapnete", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Nyni vlozte procesor", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Inicializace     Alt-Q", {"M-p"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Potvrdte pritomnost ATMELu", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Programovani je ukonceno.", {"Enter"})) << run.Screen();
    run.Keys({"Escape"});
    run.Keys({"M-x"});
    ASSERT_TRUE(run.Answer("Vyjmete procesor z", {"Enter"})) << run.Screen();
    EXPECT_EQ(run.Ended(), 0);
}

TEST_F(InTerminalTest, TheWindowedProgrammingGivesTheSameWireThroughThePort) {
    {
        TerminalRun run(Sim(), CIPOVAR_BINARY " " + kExampleBin, SimEnvironment(Sim()));
        ASSERT_NO_FATAL_FAILURE(ProgramTheExample(run));
    }
    {
        TerminalRun run(Port(), CIPOVAR_BINARY " " + kExampleBin, PortEnvironment(Port()));
        ASSERT_NO_FATAL_FAILURE(ProgramTheExample(run));
    }
    ExpectSameWireAndChip();
}

TEST_F(InTerminalTest, ThePortMonitorNamesACardsPortByItsAddress) {
    test_support::Environment environment = SimEnvironment(Port());
    environment.Add(stand_in::PortEnvironment(Port().string(), "", "0xD010"));
    TerminalRun run(Port(), CIPOVAR_BINARY, environment);
    ASSERT_TRUE(run.Answer("Programator AT89CX051", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Pripojte a zapnete", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Nyni vlozte procesor", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Inicializace     Alt-Q", {"Escape"})) << run.Screen();
    EXPECT_TRUE(run.WaitFor("EEPROM, LPT1 (0xD010)")) << run.Screen();
    run.Keys({"M-x"});
    ASSERT_TRUE(run.Answer("Vyjmete procesor z", {"Enter"})) << run.Screen();
    EXPECT_EQ(run.Ended(), 0);
}

// cipmenu past its switch-on prompt: item 1 programs the example with verify, item
// 3 reads the chip into dump.bin, item 8 sets lock bit 1; then it ends.
void MenuItems138(TerminalRun& run, const fs::path& folder) {
    ASSERT_TRUE(run.Answer("Zapni programator ATMELu", {" "})) << run.Screen();
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("1");
    // The item's own screen replaces the menu while it runs.
    ASSERT_TRUE(run.WaitGone("X, ESC) exit")) << run.Screen();
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("4");
    ASSERT_TRUE(run.WaitFor("ukladani dat z atmela na disk:")) << run.Screen();
    run.Text("dump.bin");
    run.Keys({"Enter"});
    ASSERT_TRUE(run.WaitFor("save= dump.bin")) << run.Screen();
    run.Text("3");
    ASSERT_TRUE(test_support::PollUntil(test_support::Within(std::chrono::seconds(30)), [&] {
        return fs::exists(folder / "dump.bin") && fs::file_size(folder / "dump.bin") > 0;
    }));
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("8");
    ASSERT_TRUE(run.WaitFor("Vyber si z nabidky")) << run.Screen();
    run.Text("1");
    ASSERT_TRUE(run.WaitFor("Pro pokracovani potvrd postup klavesou")) << run.Screen();
    run.Text(" ");
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("x");
    EXPECT_EQ(run.Ended(), 0);
}

TEST_F(InTerminalTest, CipmenuItems138GiveTheSameWireThroughThePort) {
    for (const fs::path& folder : {Sim(), Port()}) {
        fs::copy_file(kExampleBin, folder / "blink.bin");
        // The notice was read before: the program starts at its switch-on prompt.
        std::ofstream(folder / "read_me.txt") << "read\n";
    }
    {
        TerminalRun run(Sim(), CIPMENU_BINARY " blink.bin", SimEnvironment(Sim()));
        ASSERT_NO_FATAL_FAILURE(MenuItems138(run, Sim()));
    }
    {
        // cipmenu puts both LPT1 and LPT2 at rest as it starts, and works on LPT2.
        TerminalRun run(Port(), CIPMENU_BINARY " blink.bin", PortEnvironment(Port(), "", 2));
        ASSERT_NO_FATAL_FAILURE(MenuItems138(run, Port()));
    }
    ExpectSameWireAndChip();
    EXPECT_EQ(ReadAll(Port() / "dump.bin"), ReadAll(Sim() / "dump.bin"));
}

struct TerminalFailure {
    const char* name;
    const char* injected;
    const char* cause; // what the port says went wrong, after the device
    bool portAnswersAfter;
};

const TerminalFailure kTerminalFailures[] = {
    {"open_eacces", "open:EACCES", "otevreni selhalo, pristup odepren", false},
    {"open_enoent", "open:ENOENT", "otevreni selhalo, zarizeni neexistuje", false},
    {"open_enxio", "open:ENXIO", "otevreni selhalo, za zarizenim neni zadny paralelni port", false},
    {"open_enodev", "open:ENODEV", "otevreni selhalo, za zarizenim neni zadny paralelni port",
     false},
    {"not_ppdev", "notppdev",
     "zabrani portu (PPCLAIM) selhalo, neni to paralelni port ovladace ppdev", false},
    {"claim_ebusy", "claim:EBUSY", "zabrani portu (PPCLAIM) selhalo, port drzi jiny ovladac",
     false},
    {"access_eio", "access:12:EIO", "port prestal odpovidat, chyba vstupu a vystupu", true},
    {"access_enodev", "access:12:ENODEV", "port prestal odpovidat, zarizeni neexistuje", false},
};

// The screen's text with its rows joined by blanks, so that a text a box or a wrapped line
// broke runs on.
std::string Joined(const std::string& screen) {
    std::string joined;
    bool blank = false;
    for (const char c : screen) {
        // Box frames and shadows are the only characters outside ASCII.
        const bool space = c == ' ' || c == '\n' || (static_cast<unsigned char>(c) & 0x80) != 0;
        if (space && !blank) {
            joined += ' ';
        } else if (!space) {
            joined += c;
        }
        blank = space;
    }
    return joined;
}

class PortFailureInTerminalTest : public testing::TestWithParam<TerminalFailure> {
protected:
    void SetUp() override {
        if (!test_support::TmuxAvailable()) {
            GTEST_SKIP() << "tmux is not installed (scripts/install-deps.sh installs it)";
        }
    }
    void ExpectBoardLeftRight() const {
        const std::vector<std::string> calls = stand_in::Calls(dir_.Path().string());
        if (GetParam().portAnswersAfter) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), "board idle"), calls.end())
                << "the board is powered down through the port that still answers";
        }
    }
    test_support::TempDir dir_;
};

TEST_P(PortFailureInTerminalTest, TheWindowedProgramNamesThePortNotAMissingChip) {
    const TerminalFailure& failure = GetParam();
    TerminalRun run(dir_.Path(), CIPOVAR_BINARY, PortEnvironment(dir_.Path(), failure.injected));
    ASSERT_TRUE(run.Answer("Programator AT89CX051", {"Enter"})) << run.Screen();
    ASSERT_TRUE(run.Answer("Pripojte a zapnete", {"Enter"})) << run.Screen();
    if (failure.portAnswersAfter || std::string(failure.injected).starts_with("access")) {
        // The port was had: the board's reset went through, the signature read meets the
        // failure.
        ASSERT_TRUE(run.Answer("Nyni vlozte procesor", {"Enter"})) << run.Screen();
    }
    ASSERT_TRUE(run.WaitFor("Port programatoru nelze pouzit:")) << run.Screen();
    // The box breaks the cause over its rows: each of its words is there.
    const std::string box = run.Screen();
    EXPECT_NE(box.find("LPT1 (0x378),"), std::string::npos) << box;
    EXPECT_NE(box.find(dir_.Path().string() + "/parport0:"), std::string::npos) << box;
    std::istringstream words(failure.cause);
    for (std::string word; words >> word;) {
        EXPECT_NE(box.find(word), std::string::npos) << word << "\n" << box;
    }
    for (const char* wrong : {"nenalezl procesor", "test jeho pripojeni", "neni pripojen"}) {
        EXPECT_EQ(box.find(wrong), std::string::npos) << box;
    }
    if (!std::string(failure.injected).starts_with("access")) {
        EXPECT_EQ(box.find("pracuji s programatorem"), std::string::npos)
            << "a port not had is not worked on\n"
            << box;
    }
    // Its help is the port's own topic.
    run.Keys({"F1"});
    ASSERT_TRUE(run.WaitFor("Programator ani procesor za tim nejsou")) << run.Screen();
    run.Keys({"Escape"});
    ASSERT_TRUE(run.WaitGone("Napoveda programu")) << run.Screen();
    run.Keys({"Enter"});
    ASSERT_TRUE(run.Answer("Inicializace     Alt-Q", {"Escape"})) << run.Screen();
    run.Keys({"M-x"});
    ASSERT_TRUE(run.Answer("Vyjmete procesor z", {"Enter"})) << run.Screen();
    EXPECT_EQ(run.Ended(), 0);
    ExpectBoardLeftRight();
}

TEST_P(PortFailureInTerminalTest, CipmenuSaysItOnTheItemsScreenAndWaitsForAKey) {
    const TerminalFailure& failure = GetParam();
    fs::copy_file(kExampleBin, dir_.Path() / "blink.bin");
    std::ofstream(dir_.Path() / "read_me.txt") << "read\n";
    TerminalRun run(dir_.Path(), CIPMENU_BINARY " blink.bin",
                    PortEnvironment(dir_.Path(), failure.injected, 2));
    ASSERT_TRUE(run.Answer("Zapni programator ATMELu", {" "})) << run.Screen();
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("1");
    ASSERT_TRUE(run.WaitFor("Stisknete klavesu pro navrat do menu")) << run.Screen();
    const std::string screen = run.Screen();
    EXPECT_NE(screen.find("Port programatoru nelze pouzit"), std::string::npos) << screen;
    EXPECT_NE(Joined(screen).find(Joined(failure.cause)), std::string::npos) << screen;
    EXPECT_EQ(screen.find("X, ESC) exit"), std::string::npos) << "the menu waits for the key";
    run.Text(" ");
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("x");
    EXPECT_EQ(run.Ended(), 0);
    ExpectBoardLeftRight();
}

TEST_F(InTerminalTest, CipmenusAdviceAtTheEndBreaksAtBlanksNotInAWord) {
    fs::copy_file(kExampleBin, Port() / "blink.bin");
    std::ofstream(Port() / "read_me.txt") << "read\n";
    TerminalRun run(Port(), CIPMENU_BINARY " blink.bin", PortEnvironment(Port(), "claim:EBUSY", 2),
                    true);
    ASSERT_TRUE(run.Answer("Zapni programator ATMELu", {" "})) << run.Screen();
    ASSERT_TRUE(run.WaitFor("X, ESC) exit")) << run.Screen();
    run.Text("x");
    ASSERT_TRUE(run.WaitFor("program-exit")) << run.Screen();
    // Rows joined by blanks: a word the terminal had broken at its edge would fall apart.
    EXPECT_NE(Joined(run.Screen())
                  .find("Uvolnete jej (sudo rmmod lp, tiskovou frontu zastavte: "
                        "sudo systemctl stop cups); kdo port drzi, vypise cat "
                        "/proc/sys/dev/parport/parport1/devices/active; na "
                        "programator se nic neposila."),
              std::string::npos)
        << run.Screen();
}

INSTANTIATE_TEST_SUITE_P(Failures, PortFailureInTerminalTest, testing::ValuesIn(kTerminalFailures),
                         [](const testing::TestParamInfo<TerminalFailure>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
