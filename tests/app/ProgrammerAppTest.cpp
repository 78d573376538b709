// The windowed cipovar through the headless harness, on the simulated board and the virtual
// clock: the start-up and its questions, the menus and the status line, the quit confirmation,
// the help window, and the port monitor with its step prompts.
#include "app/ProgrammerApp.h"

#include "WindowRig.h"
#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "data/Settings.h"
#include "pc/exit/ExitGuard.h"
#include "pc/operation/BoardOwner.h"
#include "sim/SimBoard.h"
#include "support/TempDir.h"
#include "tv/Desktop.h"
#include "tv/Keys.h"
#include "tv/Menu.h"
#include "tv/MessageBox.h"
#include "tv/StatusLine.h"
#include "tv/help/HelpFile.h"
#include "tv/help/HelpSource.h"
#include "tv/testing/Harness.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using tv::kbEnter;
using tv::kbEsc;

constexpr std::uint16_t kbAltI = 0x1700;
constexpr std::uint16_t kbAltN = 0x3100;
constexpr std::uint16_t kbAltZ = 0x2C00;
constexpr std::uint16_t kbF8 = 0x4200;
constexpr std::uint16_t kbF9 = 0x4300;

// A help file with a topic for the contexts these tests ask for; each shows its number.
const char kHelpSource[] = ".topic 1 index\n"
                           "Tema 1: rejstrik.\n"
                           ".topic 18 program\n"
                           "Tema 18: programovani.\n"
                           ".topic 42 confirm\n"
                           "Tema 42: pritomnost cipu.\n"
                           ".topic 83 quit\n"
                           "Tema 83: konec.\n";

// Counts the step prompts and passes everything on to the port monitor.
class CountingMonitor : public board::StepMonitor {
public:
    explicit CountingMonitor(board::StepMonitor& monitor) : monitor_(monitor) {}
    void WindowTitleChanged(std::string_view title) override { monitor_.WindowTitleChanged(title); }
    void OutputHistoryChanged(const board::LineHistory& h) override {
        monitor_.OutputHistoryChanged(h);
    }
    void InputHistoryChanged(const board::LineHistory& h) override {
        monitor_.InputHistoryChanged(h);
    }
    void InfoTextChanged(std::string_view text) override { monitor_.InfoTextChanged(text); }
    board::PromptAnswer Prompt() override {
        ++prompts;
        return monitor_.Prompt();
    }
    int prompts = 0;

private:
    board::StepMonitor& monitor_;
};

// Which help file the program is given: the small one above, none at all, or CIPOVAR.HLP as
// the build put it beside cipovar.
enum class Help { Sample, Missing, Compiled };

struct AppRig : app_test::BoardRig {
    explicit AppRig(const std::string& simOptions = "", Help help = Help::Sample,
                    bool trueColour = false)
        : BoardRig(simOptions) {
        h.Screen().SetTrueColour(trueColour); // the program looks for a VGA once, at its start
        settings.LastAddress = 0x7FF;
        settings.PortIndex = 0;
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        if (help == Help::Compiled) {
            helpFile = CIPOVAR_HELP_FILE;
        } else if (help == Help::Sample) {
            const std::vector<std::uint8_t> bytes =
                tv::EncodeHelpFile(tv::CompileHelpSource(kHelpSource).entries);
            std::ofstream(helpFile, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        app = std::make_unique<app::TProgrammerApp>(h.Screen(), h.Clock(), link, ops, settings,
                                                    work, helpFile, paletteFile);
        h.Attach(*app);
    }
    ~AppRig() {
        EXPECT_TRUE(board.Violations().empty()) << board.ViolationsText();
        EXPECT_TRUE(board.Idle());
    }

    // Closes the About box of the start-up and answers the two prompts (switch on, insert the
    // chip) with Enter.
    void AnswerStartupPrompts() {
        h.Then([this] {
            EXPECT_NE(h.FindRow("Programator AT89CX051"), -1) << h.Text();
            EXPECT_EQ(h.FindRow("Pripojte a zapnete"), -1) << "the About box comes first";
            EXPECT_EQ(app->Splash().Value(), 4) << "the start-up's About counts";
            h.Key(kbEnter);
        });
        h.Then([this] {
            EXPECT_NE(h.FindRow("Pripojte a zapnete programator,"), -1) << h.Text();
            h.Key(kbEnter);
        });
        h.Then([this] {
            EXPECT_NE(h.FindRow("Nyni vlozte procesor a stisknete"), -1) << h.Text();
            h.Key(kbEnter);
        });
    }
    // The start-up and the event loop under the script.
    std::uint16_t StartAndRun() {
        return h.Drive([this] {
            app->WindowedStartup();
            return app->Run();
        });
    }
    // Start-up only, with the two prompts answered.
    void Start() {
        AnswerStartupPrompts();
        h.Drive([this] {
            app->WindowedStartup();
            return 0;
        });
    }
    // The letters inside a message box (40 by 9, centred in the 80 by 23 desktop below the
    // menu line), without blanks and button shadows, so a line broken inside a word reads whole.
    std::string BoxLetters() const {
        std::string text;
        for (int y = 9; y < 16; ++y) {
            for (int x = 21; x < 59; ++x) {
                const char32_t glyph = h.Glyph(x, y);
                if (glyph > U' ' && glyph < 0x80) {
                    text += static_cast<char>(glyph);
                }
            }
        }
        return text;
    }
    bool DataMenuOpen() const { return h.FindRow("Inicializace     Alt-Q") != -1; }
    // Row of the port monitor's output history (screen row of its line k).
    std::string OutputLine(int k) const { return h.Cells(4, 6 + k, 43); }

    test_support::TempDir dir;
    std::string helpFile = dir.File("CIPOVAR.HLP");
    std::string paletteFile = dir.File("cipovar.pal");
    std::unique_ptr<app::TProgrammerApp> app;
};

TEST(WindowedStartup, WithAChipTheDataMenuIsOpenAfterTheTwoPrompts) {
    AppRig rig;
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        EXPECT_TRUE(rig.DataMenuOpen()) << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow("nenalezl procesor"), -1);
        EXPECT_FALSE(rig.ops.Step().InStartup());
        EXPECT_EQ(rig.ops.ChipSignature(), 0x1E21);
        EXPECT_EQ(rig.app->PortMonitor()->Title(), "Vypnuti programatoru");
        EXPECT_NE(rig.h.FindRow("Krokovani ne, 2048 Bytes EEPROM, LPT1"), -1) << rig.h.Text();
        // Clock and free memory on the menu line, two blank columns apart.
        EXPECT_EQ(rig.h.Cells(78, 0, 2), "  ");
        EXPECT_EQ(rig.h.Cells(70, 0, 1).find_first_of("0123456789"), 0u) << rig.h.Row(0);
        EXPECT_EQ(rig.h.Cells(68, 0, 2), "  ");
        EXPECT_NE(rig.h.Cells(67, 0, 1), " ");
    });
    rig.StartAndRun();
}

TEST(WindowedStartup, AChipOfAnotherSizeThanSetIsNamedInTheSignatureBox) {
    AppRig rig("chip=4051"); // the settings say 2 KB
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        EXPECT_EQ(rig.BoxLetters(), "Signaturacipuje1E41h(0001111001000001b)."
                                    "ProcesorAT89C4051ma4KB,nastaveno2KB.OK")
            << rig.h.Text();
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::ReadSignature);
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] { EXPECT_TRUE(rig.DataMenuOpen()) << rig.h.Text(); });
    rig.StartAndRun();
}

TEST(WindowedStartup, NoticeRowsKeepTheNewestNotesWholeFollowTheWidthAndShowAllOnF4) {
    AppRig rig;
    pc::DiagnosticRelay relay(rig.console);
    relay.KeepLines();
    rig.app->ShowDiagnosticsOf(relay);
    // One row and two rows at 80 columns: together more than the two rows hold.
    const std::string board = "LPT1 (0x378): pracuji se SIMULOVANYM programatorem.";
    const std::string refusal = "CIPOVAR_SIM_CHIP: soubor simulovaneho cipu /tmp/chip.sim "
                                "pouziva jiny beh programu; soubor zustava beze zmeny.";
    ASSERT_GT(refusal.size(), 80u);
    relay.Diagnostic(board);
    relay.Diagnostic(refusal);
    rig.Start();
    rig.h.Then([&] {
        // The newest note whole from the first row, the mark for the one left out after it.
        EXPECT_EQ(rig.h.Row(22).find("CIPOVAR_SIM_CHIP: soubor simulovaneho"), 0u) << rig.h.Text();
        EXPECT_NE(rig.h.Row(23).find("beze zmeny. [F4 cele hlaseni]"), std::string::npos)
            << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow("SIMULOVANYM"), -1) << rig.h.Text();
        // In the status line's colours, which read on every screen: black on light grey.
        EXPECT_EQ(rig.h.Attr(0, 22), rig.app->GetColor(2)) << "the application's entry 2";
        EXPECT_EQ(rig.h.Attr(0, 22), 0x70);
        // The desktop ends where the rows begin, and the windows stay in it.
        EXPECT_EQ(rig.app->GetDesktop()->Bounds().b.y, 22);
        EXPECT_LE(rig.app->PortMonitor()->Bounds().b.y, rig.app->GetDesktop()->Size().y);
        rig.h.Screen().ResizeTerminal(120, 30);
    });
    rig.h.Then([&] {
        // At 120 columns both notes fit whole: no mark; the rows span the new width.
        EXPECT_EQ(rig.h.Row(27).find(board), 0u) << rig.h.Text();
        EXPECT_EQ(rig.h.Row(28).find(refusal), 0u) << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow("[F4 cele hlaseni]"), -1);
        EXPECT_EQ(rig.h.Attr(119, 28), 0x70);
        EXPECT_EQ(rig.app->GetDesktop()->Bounds().b.y, 27);
        rig.h.Screen().ResizeTerminal(80, 25);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->GetDesktop()->Bounds().b.y, 22);
        rig.h.Key(tv::kbF4);
    });
    rig.h.Then([&] {
        // Every note whole in a box, which speaks of the simulated board on F1.
        EXPECT_NE(rig.h.FindRow("Informace"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("LPT1 (0x378): pracuji se SIMULOVANYM"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("CIPOVAR_SIM_CHIP: soubor simulovaneho"), -1) << rig.h.Text();
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::SimulatedBoard);
        rig.h.Key(tv::kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow("Informace"), -1) << rig.h.Text();
        // A click on the rows opens it too.
        rig.h.Click(10, 23);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Informace"), -1) << rig.h.Text();
        rig.h.Key(tv::kbEsc);
    });
    rig.h.Drive([&] { return rig.app->Run(); });
}

TEST(WindowedStartup, NoChipAndNoSkipsTheConnectionTest) {
    AppRig rig("chip=none");
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("V programovacim pripravku jsem"), -1) << rig.h.Text();
        rig.h.Key(tv::kbTab); // to "Ne"
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow("Programator je pripojen"), -1);
        EXPECT_EQ(rig.h.FindRow("neni pripojen"), -1);
        EXPECT_TRUE(rig.DataMenuOpen()) << rig.h.Text();
    });
    rig.StartAndRun();
}

TEST(WindowedStartup, NoChipAndYesTestsTheConnection) {
    struct Case {
        const char* sim;
        const char* answer;
        std::uint16_t context;
    };
    for (const Case& c :
         {Case{"chip=none", "Programator je pripojen.", app::hc::BoardAnswers},
          Case{"board=absent", "Programovaci pripravek neni", app::hc::BoardMissing}}) {
        AppRig rig(c.sim);
        rig.AnswerStartupPrompts();
        rig.h.Then([&] { rig.h.Key(kbEnter); }); // "Ano"
        rig.h.Then([&] {
            EXPECT_NE(rig.h.FindRow(c.answer), -1) << c.sim << "\n" << rig.h.Text();
            EXPECT_EQ(rig.app->CurrentHelpContext(), c.context);
            rig.h.Key(kbEnter);
        });
        rig.h.Then([&] { EXPECT_TRUE(rig.DataMenuOpen()) << rig.h.Text(); });
        rig.StartAndRun();
    }
}

TEST(WindowedStartup, StepModeStartsWithoutPromptsAndTheFirstBoardCommandPrompts) {
    AppRig rig;
    rig.settings.StepMode = data::kStepModeFull;
    rig.Start(); // only the two prompts were answered: a step prompt would have ended the script
    EXPECT_FALSE(rig.ops.Step().InStartup());
    CountingMonitor counter(*rig.app->PortMonitor());
    rig.ops.Step().SetMonitor(&counter);
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Nekrokovat"), -1);
        rig.h.Key(kbEsc);
    });
    rig.h.Drive([&] { return rig.ops.ReadSignature(); });
    EXPECT_EQ(counter.prompts, 1);
}

TEST(StepPrompt, SafeReadOfA2KChipPromptsFourTimesPerAddressAndThreeAtEachEnd) {
    AppRig rig;
    rig.Start();
    rig.settings.StepMode = data::kStepModeSafe;
    CountingMonitor counter(*rig.app->PortMonitor());
    rig.ops.Step().SetMonitor(&counter);
    const int expected = 4 * 2048 + 3 + 3;
    for (int i = 0; i < expected; ++i) {
        rig.h.Key(kbEnter);
    }
    rig.h.Drive([&] {
        rig.ops.ReadChip();
        return 0;
    });
    EXPECT_EQ(counter.prompts, expected);
    EXPECT_EQ(rig.ops.Fault(), board::OperationFault::None);
}

TEST(StepPrompt, NekrokovatStopsPromptingAndZrusitStopsSendingForOneOperation) {
    struct Case {
        std::uint16_t key;
        bool sendsTheRest;
    };
    for (const Case& c : {Case{kbAltN, true}, Case{kbAltZ, false}, Case{kbEsc, false}}) {
        AppRig rig;
        rig.Start();
        rig.settings.StepMode = data::kStepModeFull;
        CountingMonitor counter(*rig.app->PortMonitor());
        rig.ops.Step().SetMonitor(&counter);
        const std::size_t before = rig.bus.transfers.size();
        rig.h.Key(c.key);
        rig.h.Drive([&] { return rig.ops.ReadSignature(); });
        EXPECT_EQ(counter.prompts, 1) << c.key;
        const std::size_t sent = rig.bus.transfers.size() - before;
        if (c.sendsTheRest) {
            EXPECT_EQ(rig.ops.ChipSignature(), 0x1E21);
            EXPECT_EQ(rig.ops.Step().OutputHistory().Count(), 5) << "the histories keep filling";
        } else {
            // The power-up's first transfer, then only the three of the power-down.
            EXPECT_EQ(sent, 1u + 3u) << c.key;
        }
        // The next operation prompts again.
        rig.h.Key(kbAltN);
        rig.h.Drive([&] { return rig.ops.ReadSignature(); });
        EXPECT_EQ(counter.prompts, 2) << c.key;
        EXPECT_EQ(rig.ops.ChipSignature(), 0x1E21) << c.key;
    }
}

// Enter at a prompt is OK whatever the user clicked before: a button clicked at an earlier
// prompt, or one clicked while no prompt ran, does not answer a later prompt.
TEST(StepPrompt, EveryPromptStartsWithTheFocusOnOk) {
    AppRig rig;
    rig.settings.StepMode = data::kStepModeFull;
    rig.Start();
    CountingMonitor counter(*rig.app->PortMonitor());
    rig.ops.Step().SetMonitor(&counter);
    const app::TPortMonitor& monitor = *rig.app->PortMonitor();
    // A click on one of the monitor's buttons, found on the screen by its title.
    const auto click = [&](const char* title) {
        const int row = rig.h.FindRow(title);
        ASSERT_NE(row, -1) << rig.h.Text();
        rig.h.Click(rig.h.FindInRow(row, title) + 1, row);
    };
    const auto focusedContext = [&] { return monitor.Current()->HelpCtx(); };
    rig.h.Then([&] { rig.h.Key(kbEsc); }); // the Data menu closes
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::PortMonitor) << "F1 on the main screen";
        click("Zrusit");
    });
    rig.h.Then([&] {
        EXPECT_EQ(focusedContext(), app::hc::StepGoOn) << "no prompt runs: the click moves nothing";
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::PortMonitor);
        rig.h.Key(kbAltI); // the signature
    });
    rig.h.Then([&] { rig.h.Key(kbEnter); }); // the chip is in place
    rig.h.Then([&] {
        EXPECT_EQ(counter.prompts, 1);
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::StepGoOn) << "the first prompt on OK";
        click("Nekrokovat");
    });
    rig.h.Then([&] {
        EXPECT_EQ(counter.prompts, 1) << "no more prompts in that read";
        EXPECT_NE(rig.BoxLetters().find("Signaturacipuje1E21h"), std::string::npos) << rig.h.Text();
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] { rig.h.Key(kbAltI); });
    rig.h.Then([&] { rig.h.Key(kbEnter); });
    rig.h.Then([&] {
        EXPECT_EQ(counter.prompts, 2);
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::StepGoOn) << "back on OK";
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_EQ(counter.prompts, 3) << "Enter went on one step only";
        EXPECT_TRUE(rig.app->IsModal(*rig.app->PortMonitor()));
        rig.h.Key(kbEsc);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.BoxLetters().find("Operacebylazastavenauzivatelem."), std::string::npos)
            << rig.h.Text();
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::StepCancelled);
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.BoxLetters().find("Signatura"), std::string::npos)
            << "no signature from a cancelled read\n"
            << rig.h.Text();
        EXPECT_EQ(rig.app->TopModal(), rig.app.get());
    });
    rig.h.Drive([&] { return rig.app->Run(); });
    EXPECT_EQ(counter.prompts, 3);
}

// An 80 by 24 terminal takes the whole first session: the desktop loses its last row and the
// settings dialog, 22 rows tall, moves up to row 1.
TEST(WindowedStartup, OnTwentyFourRowsTheSessionRunsAndTheSettingsDialogSitsAtRowOne) {
    AppRig rig;
    rig.h.Screen().ResizeTerminal(80, 24);
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.Height(), 24);
        EXPECT_EQ(rig.app->GetStatusLine()->Bounds().a.y, 23);
        EXPECT_EQ(rig.app->GetDesktop()->Bounds(), (tv::Rect{0, 1, 80, 23}));
        rig.h.Key(kbEsc); // the Data menu closes
        rig.h.Key(kbF9);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow("Nastaveni programatoru"), 1) << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow("Mazani cipu"), 2) << rig.h.Text();
        EXPECT_EQ(rig.h.Glyph(2, 22), U'\u255A') << "its bottom frame above the status line\n"
                                                 << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow(tv::Application::kScreenTooSmallText), -1);
        rig.h.Key(kbEsc);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow("Nastaveni programatoru"), -1) << rig.h.Text();
        rig.h.Key(tv::kbAltX);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Vyjmete procesor"), -1) << rig.h.Text();
        rig.h.Key(kbEnter);
    });
    EXPECT_EQ(rig.StartAndRun(), tv::cmQuit);
    EXPECT_FALSE(rig.h.EndedByScript());
}

// Only a click answers a prompt: a press on "Zrusit" or "Nekrokovat" let go anywhere else
// moves neither the focus nor the answer, so the next Enter goes on by exactly one step.
TEST(StepPrompt, APressThatDoesNotEndAsAClickChangesNeitherFocusNorAnswer) {
    struct Case {
        const char* pressed;
        const char* releasedOn; // nullptr: on the monitor's history, away from every button
    };
    for (const Case& c : {Case{"Zrusit", nullptr}, Case{"Nekrokovat", nullptr},
                          Case{"Zrusit", "Nekrokovat"}, Case{"Nekrokovat", "OK"}}) {
        SCOPED_TRACE(std::string(c.pressed) + " let go on " +
                     (c.releasedOn != nullptr ? c.releasedOn : "the history"));
        AppRig rig;
        rig.Start();
        rig.settings.StepMode = data::kStepModeFull;
        CountingMonitor counter(*rig.app->PortMonitor());
        rig.ops.Step().SetMonitor(&counter);
        const app::TPortMonitor& monitor = *rig.app->PortMonitor();
        // A button's face, on the buttons' row.
        const auto at = [&](const char* title) {
            const int row = rig.h.FindRow("Nekrokovat");
            EXPECT_NE(row, -1) << rig.h.Text();
            EXPECT_NE(rig.h.FindInRow(row, title), -1) << rig.h.Text();
            return tv::Point{rig.h.FindInRow(row, title) + 1, row};
        };
        rig.h.Then([&] {
            const tv::Point press = at(c.pressed);
            rig.h.Mouse(pc::InputKind::MouseDown, press.x, press.y);
        });
        rig.h.Then([&] {
            const int history = rig.h.FindRow("Datovy port") + 2;
            const tv::Point away =
                c.releasedOn != nullptr ? at(c.releasedOn) : tv::Point{at("O").x, history};
            rig.h.Mouse(pc::InputKind::MouseMove, away.x, away.y);
            rig.h.Mouse(pc::InputKind::MouseUp, away.x, away.y);
        });
        rig.h.Then([&] {
            EXPECT_EQ(counter.prompts, 1) << "the press answered nothing";
            EXPECT_EQ(monitor.Current()->HelpCtx(), app::hc::StepGoOn) << "the focus stayed on OK";
            rig.h.Key(kbEnter);
        });
        rig.h.Then([&] {
            EXPECT_EQ(counter.prompts, 2) << "Enter went on by one step";
            rig.h.Key(kbEsc);
        });
        rig.h.Drive([&] { return rig.ops.ReadSignature(); });
        EXPECT_EQ(counter.prompts, 2);
    }
}

TEST(StepPrompt, ASignalWhileThePromptWaitsCancelsTheOperationWhichPowersTheChipDown) {
    AppRig rig;
    rig.Start();
    board_test::SignalCatcher catcher(SIGTERM); // lets the test live on after the signal
    pc::ExitGuard guard;
    pc::BoardOwner owner(rig.bus, &guard, nullptr);
    rig.ops.SetOwner(&owner);
    rig.settings.StepMode = data::kStepModeFull;
    CountingMonitor counter(*rig.app->PortMonitor());
    rig.ops.Step().SetMonitor(&counter);
    rig.h.Then([&] {
        EXPECT_TRUE(rig.app->IsModal(*rig.app->PortMonitor()));
        raise(SIGTERM); // nobody answers the prompt
    });
    rig.h.Drive([&] {
        rig.ops.ReadChip();
        return 0;
    });
    EXPECT_FALSE(rig.h.EndedByScript()) << "the signal, not the test, ended the prompt";
    EXPECT_EQ(counter.prompts, 1);
    EXPECT_EQ(rig.ops.Fault(), board::OperationFault::Interrupted);
    EXPECT_EQ(board_test::SignalCatcher::caught, 1) << "the signal went on once the chip was off";
}

TEST(PortMonitor, SevenOutputLinesShowTheLastFiveAndLongLinesAreCut) {
    AppRig rig;
    rig.Start();
    rig.settings.StepMode = data::kStepModeSafe;
    rig.ops.TakeSettings(); // as the settings dialog does when it stores them
    for (int line = 1; line <= 7; ++line) {
        rig.ops.Step().ShowOutputLine("radek " + std::to_string(line));
    }
    rig.ops.Step().ShowInputLine(std::string(60, '1'));
    rig.h.Then([&] { rig.h.Key(kbEsc); }); // the Data menu closes
    rig.h.Then([&] {
        for (int k = 1; k <= 5; ++k) {
            EXPECT_EQ(rig.OutputLine(k), "radek " + std::to_string(k + 2) + std::string(36, ' '))
                << rig.h.Text();
        }
        // The input pane is 16 columns wide: the line is cut to 50 and shown as far as fits.
        EXPECT_EQ(rig.h.Cells(48, 7, 16), std::string(16, '1'));
    });
    rig.h.Drive([&] { return rig.app->Run(); });
}

TEST(PortMonitor, CannotBeClosedAndItsButtonsDoNothingOutsideAPrompt) {
    AppRig rig;
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        rig.h.Key(kbEsc);       // closes the Data menu
        rig.h.Key(tv::kbAltF3); // close the active window
        rig.h.Key(kbEnter);     // the monitor's default button
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Datovy port   Ridici port"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("Vypnuti programatoru"), -1);
    });
    rig.StartAndRun();
}

TEST(PortMonitor, WithoutStepModeTheInformationFollowsTheOperationAtABoundedRate) {
    AppRig rig;
    rig.Start();
    const int flushesBefore = rig.h.Screen().FlushCount();
    const std::uint64_t start = rig.h.Clock().MonotonicMicros();
    rig.h.Drive([&] {
        rig.ops.ReadChip();
        return 0;
    });
    const std::uint64_t elapsed = rig.h.Clock().MonotonicMicros() - start;
    const int flushes = rig.h.Screen().FlushCount() - flushesBefore;
    ASSERT_GT(elapsed, 4 * tv::Application::kBusyFrameMicros);
    EXPECT_GE(flushes, 2);
    EXPECT_LE(flushes, static_cast<int>(elapsed / tv::Application::kBusyFrameMicros) + 1);
    EXPECT_EQ(rig.ops.Step().OutputHistory().Count(), 0);
    EXPECT_NE(rig.app->PortMonitor()->InfoText().find("Operace ukoncena, vypnuto"),
              std::string::npos)
        << rig.app->PortMonitor()->InfoText();
}

TEST(Shell, QuitAsksAndEscStaysWhileEnterEnds) {
    AppRig rig;
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        rig.h.Key(kbEsc);
        rig.h.Key(tv::kbAltX);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Vyjmete procesor z programatoru a"), -1) << rig.h.Text();
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::QuitBox);
        rig.h.Key(kbEsc);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow("Vyjmete procesor"), -1);
        rig.h.Key(tv::kbAltX);
    });
    rig.h.Then([&] { rig.h.Key(kbEnter); });
    EXPECT_EQ(rig.StartAndRun(), tv::cmQuit);
    EXPECT_FALSE(rig.h.EndedByScript());
}

TEST(Shell, TheStatusLineShowsTheHintOfTheHighlightedItem) {
    AppRig rig;
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        EXPECT_NE(rig.h.Row(24).find("Zobrazeni obsahu pracovni pameti"), std::string::npos)
            << rig.h.Row(24);
        for (int i = 0; i < 4; ++i) {
            rig.h.Key(tv::kbDown);
        }
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.Row(24).find("Programovani ATMELu z pracovni pameti"), std::string::npos)
            << rig.h.Row(24);
    });
    rig.StartAndRun();
}

TEST(Shell, TheClockTicksWhileABoxWaits) {
    AppRig rig;
    std::string first;
    rig.h.Then([&] {
        first = rig.h.Cells(70, 0, 10);
        rig.h.Clock().AdvanceMicros(1'000'000);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Programator AT89CX051"), -1);
        EXPECT_NE(rig.h.Cells(70, 0, 10), first);
        EXPECT_EQ(rig.h.Cells(70, 0, 10).substr(8), "  ");
        rig.h.Key(kbEnter);
        rig.h.Key(kbEnter);
        rig.h.Key(kbEnter);
    });
    rig.h.Drive([&] {
        rig.app->WindowedStartup();
        return 0;
    });
}

TEST(Help, EachRequestShowsItsTopicInTheHelpWindow) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> keys;
        bool inPresenceBox; // asked in the chip commands' presence box, else from the menus
        const char* topicText;
    };
    const std::uint16_t down = tv::kbDown;
    const Case cases[] = {
        {"F1 in the presence box", {tv::kbF1}, true, "Tema 42"},
        {"F1 on a menu item", {down, down, down, down, tv::kbF1}, false, "Tema 18"},
        {"Shift+F1", {tv::kbShiftF1}, false, "Tema 1:"},
        {"Alt+F1 at start", {tv::kbAltF1}, false, "Tema 1:"},
    };
    for (const Case& c : cases) {
        AppRig rig;
        rig.Start();
        bool shown = false;
        rig.h.Then([&] {
            for (const std::uint16_t key : c.keys) {
                rig.h.Key(key);
            }
        });
        rig.h.Then([&] {
            shown = true;
            EXPECT_NE(rig.h.FindRow("Napoveda programu Cipovar"), -1) << c.name << "\n"
                                                                      << rig.h.Text();
            EXPECT_NE(rig.h.FindRow(c.topicText), -1) << c.name << "\n" << rig.h.Text();
            EXPECT_TRUE(rig.app->HelpOpen());
            rig.h.Key(kbEsc);
        });
        rig.h.Then([&] { EXPECT_EQ(rig.h.FindRow("Napoveda programu Cipovar"), -1) << c.name; });
        if (c.inPresenceBox) {
            rig.h.Drive([&rig] {
                rig.app->SetHelpCtx(app::hc::ConfirmChip);
                return tv::MessageBox(*rig.app, tv::BoxKind::Confirmation,
                                      "\x03Potvrdte pritomnost ATMELu v programatoru.",
                                      tv::BoxButton::OK | tv::BoxButton::Cancel);
            });
        } else {
            rig.h.Drive([&rig] { return rig.app->Run(); });
        }
        EXPECT_TRUE(shown) << c.name;
        EXPECT_FALSE(rig.app->HelpOpen());
    }
}

// F1 in the chip commands' boxes and on the main screen, with the help file the build made: the
// help window opens on the topic for that place, the one the file titles with its own words.
TEST(Help, F1InAChipCommandsBoxShowsTheTopicOfThatBoxFromTheCompiledFile) {
    std::string error;
    const auto file = tv::HelpFile::Load(CIPOVAR_HELP_FILE, error);
    ASSERT_TRUE(file) << CIPOVAR_HELP_FILE << ": " << error;
    struct Case {
        std::uint16_t context;
        const char* boxWords; // how the box begins, as the topic's title names it
        std::uint16_t command;
        const char* simOptions;
        std::vector<std::uint16_t> answersBefore; // the boxes before the one asked in
        std::vector<std::uint16_t> answersAfter;  // that box and those after it
    };
    const std::uint16_t kNo = tv::AltKeyOf(U'n');
    const Case cases[] = {
        {app::hc::ConfirmChip,
         "Potvrdte pritomnost ATMELu v programatoru",
         app::cmReadChip,
         "",
         {},
         {kbEsc}},
        {app::hc::NotBlank,
         "Procesor neni vymazan",
         app::cmProgramChip,
         "",
         {kbEnter},
         {kbEsc, kbEnter}},
        {app::hc::EraseAskAgain,
         "Mazani procesoru nebylo uspesne",
         app::cmEraseChip,
         "erase-tries=1000",
         {kbEnter},
         {kNo}},
        // No command: on the main screen the port monitor is the window in front, with its OK
        // button focused (where every step prompt starts); F1 speaks of the monitor.
        {app::hc::PortMonitor, "Okno Inicializace", 0, "", {}, {}},
        // In step mode: Esc at the erase's first step prompt.
        {app::hc::StepCancelled,
         "Operace byla zastavena uzivatelem",
         app::cmEraseChip,
         "",
         {kbEnter, kbEsc},
         {kbEnter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.context);
        const std::string title = file->Topic(c.context).paragraphs.at(0).text;
        EXPECT_EQ(title.rfind(c.boxWords, 0), 0u) << title;
        AppRig rig(c.simOptions, Help::Compiled);
        app_test::CurrentDirectory cwd(rig.dir.Path());
        rig.work.DataLoaded = true;
        rig.settings.ProgOptions = data::ProgOptionSet{.BlankCheck = true};
        rig.settings.EraseRepeat = data::kEraseRepeatAsk;
        rig.board.GetChip()->Flash()[200] = 0x00; // a chip that is not blank
        rig.settings.StepMode =
            c.context == app::hc::StepCancelled ? data::kStepModeFull : data::kStepModeNone;
        rig.Start();
        rig.h.Then([&] { rig.h.Key(kbEsc); }); // the Data menu closes
        if (c.command != 0) {
            rig.h.Then([&] { rig.app->PutEvent(tv::Event::Command(c.command)); });
        }
        for (const std::uint16_t key : c.answersBefore) {
            rig.h.Then([&rig, key] { rig.h.Key(key); });
        }
        bool shown = false;
        rig.h.Then([&] {
            EXPECT_EQ(rig.app->CurrentHelpContext(), c.context) << rig.h.Text();
            rig.h.Key(tv::kbF1);
        });
        rig.h.Then([&] {
            // The help window's first text line, just below its framed title.
            const int top = rig.h.FindRow("Napoveda programu Cipovar");
            ASSERT_NE(top, -1) << rig.h.Text();
            shown = rig.h.Row(top + 1).find(title) != std::string::npos;
            EXPECT_TRUE(shown) << rig.h.Text();
            rig.h.Key(kbEsc);
        });
        rig.h.Then([&] {
            EXPECT_FALSE(rig.app->HelpOpen());
            EXPECT_EQ(rig.app->CurrentHelpContext(), c.context) << "back in the same box";
        });
        for (const std::uint16_t key : c.answersAfter) {
            rig.h.Then([&rig, key] { rig.h.Key(key); });
        }
        rig.h.Then([&] { EXPECT_EQ(rig.app->TopModal(), rig.app.get()) << rig.h.Text(); });
        rig.h.Drive([&] { return rig.app->Run(); });
        EXPECT_TRUE(shown);
    }
}

TEST(Help, TopicsOpenedByF1AreRememberedAndAltF1GoesBack) {
    AppRig rig;
    rig.Start();
    rig.h.Then([&] {
        for (int i = 0; i < 4; ++i) {
            rig.h.Key(tv::kbDown);
        }
        rig.h.Key(tv::kbF1);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Tema 18"), -1) << rig.h.Text();
        rig.h.Key(tv::kbAltF1);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Tema 1:"), -1) << rig.h.Text();
        rig.h.Key(kbEsc);
    });
    rig.h.Drive([&] { return rig.app->Run(); });
    EXPECT_EQ(rig.app->HelpTopics().Topics(), (std::deque<std::uint16_t>{1}));
}

TEST(Help, AMissingTopicShowsTheProgramsText) {
    AppRig rig;
    rig.Start();
    rig.h.Then([&] { rig.h.Key(tv::kbF1); }); // the Data menu's own context, 6
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Pro tuto polozku neni"), -1) << rig.h.Text();
        rig.h.Key(kbEsc);
    });
    rig.h.Drive([&] { return rig.app->Run(); });
}

TEST(Help, WithoutTheHelpFileTheBoxNamesItsPathAndHelpIsOffForGood) {
    AppRig rig("", Help::Missing);
    rig.Start();
    rig.h.Then([&] { rig.h.Key(tv::kbF1); });
    rig.h.Then([&] {
        EXPECT_EQ(rig.BoxLetters(), "Nemohuotevritsouborsnapovedou" + rig.helpFile + "OK")
            << rig.h.Text();
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_FALSE(rig.app->CommandEnabled(tv::cmHelp));
        EXPECT_FALSE(rig.app->CommandEnabled(app::cmHelpIndex));
        rig.h.Key(tv::kbF1);
        rig.h.Key(tv::kbShiftF1);
    });
    rig.h.Then([&] { EXPECT_EQ(rig.h.FindRow("Nemohu otevrit"), -1) << rig.h.Text(); });
    rig.h.Drive([&] { return rig.app->Run(); });
}

// The attribute of the desktop's pattern where it shows (the first cell of it found).
std::uint8_t DesktopAttr(const tv::testing::Harness& h) {
    for (int y = 1; y < h.Height() - 1; ++y) {
        for (int x = 0; x < h.Width(); ++x) {
            if (h.Glyph(x, y) == U'\u2591') {
                return h.Attr(x, y);
            }
        }
    }
    ADD_FAILURE() << "no desktop in view\n" << h.Text();
    return 0;
}

TEST(WindowedStartup, ThePaletteFileAndTheScreenModeAreInForceWhenTheAboutBoxShows) {
    struct Case {
        std::uint16_t videoMode;
        pc::ScreenLook look;
        bool fileColoursShown; // the file's colours go into the colour palette
    };
    for (const Case& c :
         {Case{0x0003, pc::ScreenLook::Colour, true}, Case{0x0002, pc::ScreenLook::Greys, false},
          Case{0x0005, pc::ScreenLook::Colour, true}}) {
        AppRig rig;
        rig.settings.VideoMode = c.videoMode;
        std::string bytes(136, '\0');
        bytes[0] = static_cast<char>(135);
        const tv::PaletteEntries& standard = rig.app->AllPalettes().Of(tv::PaletteKind::Colour);
        std::copy(standard.begin(), standard.end(), bytes.begin() + 1);
        bytes[1] = 0x2A; // the desktop
        std::ofstream(rig.paletteFile, std::ios::binary) << bytes;
        const std::uint8_t greyDesktop = rig.app->AllPalettes().Of(tv::PaletteKind::BlackWhite)[0];
        rig.h.Then([&] {
            EXPECT_NE(rig.h.FindRow("Programator AT89CX051"), -1) << rig.h.Text();
            EXPECT_EQ(rig.h.Screen().Look(), c.look) << c.videoMode;
            EXPECT_EQ(DesktopAttr(rig.h), c.fileColoursShown ? 0x2A : greyDesktop) << c.videoMode;
        });
        rig.h.Drive([&] {
            rig.app->WindowedStartup();
            return 0;
        });
        EXPECT_EQ(rig.app->AllPalettes().Of(tv::PaletteKind::Colour)[0], 0x2A)
            << "read before the mode chose its palette";
        EXPECT_EQ(rig.settings.VideoMode, c.videoMode == 0x0002 ? 0x0002 : 0x0003);
    }
}

// Every command of the menu bar, walked from the menus themselves, reaches a handler that
// shows its box or dialog.
TEST(Shell, EveryMenuCommandReachesItsHandler) {
    const std::map<std::uint16_t, const char*> shows = {
        {app::cmOpen, "Otevreni souboru"},
        {app::cmOpenHex, "Otevreni HEX souboru"},
        {app::cmSave, "Ulozeni souboru jako"}, // no name saved under yet
        {app::cmSaveAs, "Ulozeni souboru jako"},
        {app::cmSaveHex, "Ulozeni souboru HEX"},
        {app::cmAbout, "Programator AT89CX051"},
        {tv::cmQuit, "Vyjmete procesor z programatoru"},
        {app::cmShowMemory, "Prohlizeni obsahu pracovni pameti"},
        {app::cmReinit, "Pripojte a zapnete programator"},
        {app::cmTestConnection, "Spojeni s programatorem je v poradku."},
        {app::cmReadChip, "Potvrdte pritomnost ATMELu v programatoru."},
        {app::cmProgramChip, "Potvrdte pritomnost ATMELu v programatoru."},
        {app::cmVerifyChip, "Potvrdte pritomnost ATMELu v programatoru."},
        {app::cmProtectWrite, "Potvrdte pritomnost ATMELu v programatoru."},
        {app::cmProtectAll, "Potvrdte pritomnost ATMELu v programatoru."},
        {app::cmReadSignature, "Potvrdte pritomnost ATMELu v programatoru."},
        {app::cmEraseChip, "pripravenost pro mazani procesoru"},
        {app::cmProgSettings, "Nastaveni programatoru"},
        {app::cmScreenMode, "Mod obrazovky"},
        {app::cmColors, "Nastaveni barev"},
        {app::cmSaveSettings, "Konfigurace byla ulozena."},
        {app::cmHelpIndex, "Tema 1: rejstrik."},
    };
    std::vector<std::uint16_t> commands;
    std::function<void(const std::vector<tv::MenuItem>&)> walk =
        [&](const std::vector<tv::MenuItem>& items) {
            for (const tv::MenuItem& item : items) {
                if (item.IsSubmenu()) {
                    walk(item.items);
                } else if (!item.IsSeparator()) {
                    commands.push_back(item.command);
                }
            }
        };
    {
        AppRig rig;
        walk(rig.app->InitMenuBar(tv::Rect{0, 0, 80, 1})->Entries());
    }
    ASSERT_EQ(commands.size(), shows.size());
    for (const std::uint16_t command : commands) {
        SCOPED_TRACE(command);
        ASSERT_EQ(shows.count(command), 1u) << "a menu command this test does not know";
        AppRig rig;
        app_test::CurrentDirectory cwd(rig.dir.Path()); // cipovar.cfg and the file lists
        rig.work.DataLoaded = true;
        rig.Start();
        bool shown = false;
        rig.h.Then([&] { rig.h.Key(kbEsc); }); // the Data menu closes
        rig.h.Then([&] { rig.app->PutEvent(tv::Event::Command(command)); });
        rig.h.Then([&] {
            // A dialog's title, or a message box's text however its lines are broken.
            std::string letters = shows.at(command);
            std::erase(letters, ' ');
            shown = rig.h.FindRow(shows.at(command)) != -1 ||
                    rig.BoxLetters().find(letters) != std::string::npos;
            EXPECT_TRUE(shown) << rig.h.Text();
            EXPECT_NE(rig.app->TopModal(), rig.app.get()) << "the handler waits in its box";
        });
        rig.h.Drive([&] { return rig.app->Run(); });
        EXPECT_TRUE(shown);
    }
}

// The picture's hidden sequence through the program's own handlers: the start-up's About, one
// from the menu, an invalid entry refused in the settings dialog, that dialog cancelled, the
// erase command's confirmation cancelled; then About shows the picture until a key.
TEST(Shell, TheHiddenSequenceReachesThePictureAndAKeyBringsTheDesktopBack) {
    AppRig rig("", Help::Sample, true);
    rig.h.Screen().SetGraphics(pc::GraphicsSupport{pc::GraphicsKind::HalfBlocks, 0, 0});
    rig.Start();
    auto about = [&] {
        rig.h.Key(tv::AltKeyOf(U's'));
        rig.h.Key('p');
    };
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->Splash().Value(), 4);
        rig.h.Key(kbEsc); // the Data menu closes
        about();
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Programator AT89CX051"), -1) << rig.h.Text();
        EXPECT_EQ(rig.app->Splash().Value(), 3);
        rig.h.Key(kbEnter);
        rig.h.Key(kbF9);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Nastaveni programatoru"), -1) << rig.h.Text();
        rig.h.Key(tv::AltKeyOf(U'o')); // "Programovat cipu"
        rig.h.Type("0");
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("Chyba !!!"), -1) << rig.h.Text();
        rig.h.Key(kbEnter);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->Splash().Value(), 2);
        rig.h.Key(kbEsc);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->Splash().Value(), 1);
        rig.h.Key(kbF8);
    });
    rig.h.Then([&] {
        EXPECT_NE(rig.h.FindRow("pripravenost pro"), -1) << rig.h.Text();
        rig.h.Key(kbEsc);
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->Splash().Value(), 0);
        EXPECT_TRUE(rig.h.Screen().GraphicsShown().empty());
        about();
    });
    rig.h.Then([&] {
        // The picture waits for a key.
        ASSERT_EQ(rig.h.Screen().GraphicsShown().size(), 1u);
        EXPECT_EQ(rig.app->Splash().Value(), 0);
        rig.h.Key(kbF8); // ends the picture and reaches the application: the erase command asks
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.app->Splash().Value(), 3);
        EXPECT_EQ(rig.h.FindRow("Programator AT89CX051"), -1) << "the picture, not the box";
        EXPECT_NE(rig.h.FindRow("Konfigurace"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("Datovy port   Ridici port"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("pripravenost pro"), -1) << rig.h.Text();
        EXPECT_EQ(rig.h.Screen().TextColoursSet(), pc::StandardTextColours())
            << "the text colours, not the picture's";
        rig.h.Key(kbEsc);
    });
    rig.h.Drive([&] { return rig.app->Run(); });
    EXPECT_EQ(rig.app->Splash().Value(), 3) << "out of turn: the cancelled erase changes nothing";
}

TEST(Shell, AtExitATrueColourScreenFadesToBlackAndTheColoursComeBack) {
    for (const bool trueColour : {true, false}) {
        AppRig rig("", Help::Sample, trueColour);
        rig.Start();
        const std::uint64_t start = rig.h.Clock().MonotonicMicros();
        const int flushes = rig.h.Screen().FlushCount();
        rig.app->Looks().FadeOut();
        const std::uint64_t took = rig.h.Clock().MonotonicMicros() - start;
        if (!trueColour) {
            EXPECT_EQ(took, 0u);
            EXPECT_EQ(rig.h.Screen().FlushCount(), flushes);
            continue;
        }
        EXPECT_EQ(rig.h.Screen().FlushCount() - flushes, 65) << "64 frames and the colours back";
        EXPECT_GE(took, 64 * pc::video::TerminalVideo::kRetraceMicros);
        EXPECT_LT(took, 1'000'000u) << "under a second";
        EXPECT_EQ(rig.h.Screen().TextColoursSet(), pc::StandardTextColours());
        EXPECT_EQ(rig.h.Row(0), std::string(80, ' ')) << "the last frame is blank";
    }
}

} // namespace

namespace {

TEST(Shell, MakingTheChipSmallerThanTheLoadedDataSaysWhatIsLeftOut) {
    AppRig rig;
    rig.settings = data::DefaultSettings(3); // entries the dialog accepts; 2 KB, LPT1
    rig.work.Erase();
    rig.work.WorkBuffer[0x000] = 0x12;
    rig.work.WorkBuffer[0x5FF] = 0x34; // data up to 05FF: a 2 KB chip holds them, 1 KB does not
    rig.work.DataLoaded = true;
    rig.Start();
    auto toOneKilobyte = [&] {
        rig.h.Key(kbF9);
        rig.h.Key(tv::AltKeyOf(U'e')); // "EEPROM": 2kB, 1kB, custom
        rig.h.Key(tv::kbRight);
        rig.h.Key(kbEnter);
    };
    rig.h.Then([&] {
        rig.h.Key(kbEsc); // the Data menu closes
        toOneKilobyte();
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.settings.LastAddress, 0x3FF);
        EXPECT_NE(rig.h.FindRow("Data nad adresou 03FF (az do 05FF)"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow("Informace"), -1);
        EXPECT_EQ(rig.app->CurrentHelpContext(), app::hc::DataAboveChip);
        rig.h.Key(kbEnter);
        toOneKilobyte(); // already 1 KB: nothing new is left out, nothing is said
    });
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.FindRow("Data nad adresou"), -1) << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow("Nastaveni programatoru"), -1) << "the dialog closed";
    });
    rig.h.Drive([&] { return rig.app->Run(); });
}

} // namespace
