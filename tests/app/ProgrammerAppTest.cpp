// The windowed cipovar through the headless harness, on the simulated board and the virtual
// clock: the start-up and its questions, the menus and the status line, the quit confirmation,
// the help window, and the port monitor with its step prompts.
#include "app/ProgrammerApp.h"

#include "app/Commands.h"
#include "app/HelpContexts.h"
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "data/TempDir.h"
#include "pc/exit/ExitGuard.h"
#include "sim/SimBoard.h"
#include "tv/Keys.h"
#include "tv/MessageBox.h"
#include "tv/help/HelpFile.h"
#include "tv/help/HelpSource.h"
#include "tv/testing/Harness.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using tv::kbEnter;
using tv::kbEsc;

constexpr std::uint16_t kbAltN = 0x3100;
constexpr std::uint16_t kbAltZ = 0x2C00;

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
    void OutputHistoryChanged(const board::TLineHistory& h) override {
        monitor_.OutputHistoryChanged(h);
    }
    void InputHistoryChanged(const board::TLineHistory& h) override {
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

struct AppRig {
    explicit AppRig(const std::string& simOptions = "", bool withHelp = true)
        : board(h.Clock(), Parsed(simOptions)) {
        settings.LastAddress = 0x7FF;
        settings.PortIndex = 0;
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        if (withHelp) {
            std::string error;
            const std::vector<std::uint8_t> bytes =
                tv::EncodeHelpFile(tv::CompileHelpSource(kHelpSource).entries);
            std::ofstream(helpFile, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        app = std::make_unique<app::TProgrammerApp>(h.Screen(), h.Clock(), link, ops, settings,
                                                    work, helpFile);
        h.Attach(*app);
    }
    ~AppRig() {
        EXPECT_TRUE(board.Violations().empty()) << board.ViolationsText();
        EXPECT_TRUE(board.Idle());
    }
    static sim::SimOptions Parsed(const std::string& text) {
        const sim::ParsedSimOptions parsed = sim::ParseSimOptions(text);
        EXPECT_TRUE(parsed.errors.empty()) << text;
        return parsed.options;
    }

    // Answers the two start-up prompts (switch on, insert the chip) with Enter.
    void AnswerStartupPrompts() {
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

    tv::testing::Harness h;
    testing_files::TempDir dir;
    std::string helpFile = dir.File("CIPOVAR.HLP");
    sim::SimBoard board;
    board_test::RecordingBus bus{h.Clock(), &board};
    board_test::SilentConsole console;
    board::BoardLink link{bus, h.Clock(), console};
    data::ProgSettings settings;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
    std::unique_ptr<app::TProgrammerApp> app;
};

TEST(WindowedStartup, WithAChipTheDataMenuIsOpenAfterTheTwoPrompts) {
    AppRig rig;
    rig.AnswerStartupPrompts();
    rig.h.Then([&] {
        EXPECT_TRUE(rig.DataMenuOpen()) << rig.h.Text();
        EXPECT_EQ(rig.h.FindRow("nenalezl procesor"), -1);
        EXPECT_FALSE(rig.ops.Step().InStartup);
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

TEST(WindowedStartup, DiagnosticsOfTheBoardLayerStandAboveTheStatusLine) {
    AppRig rig;
    app::DiagnosticRelay relay(rig.console);
    relay.KeepLines();
    rig.app->ShowDiagnosticsOf(relay);
    relay.Diagnostic("LPT1 (0x378): driving the SIMULATED board.");
    rig.Start();
    rig.h.Then([&] {
        EXPECT_EQ(rig.h.Row(22).find("LPT1 (0x378): driving the SIMULATED board."), 0u)
            << rig.h.Text();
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
    rig.settings.StepMode = 2;
    rig.Start(); // only the two prompts were answered: a step prompt would have ended the script
    EXPECT_FALSE(rig.ops.Step().InStartup);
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
    rig.settings.StepMode = 1;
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
        rig.settings.StepMode = 2;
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

TEST(StepPrompt, ASignalWhileThePromptWaitsCancelsTheOperationWhichPowersTheChipDown) {
    AppRig rig;
    rig.Start();
    board_test::SignalCatcher catcher(SIGTERM); // lets the test live on after the signal
    pc::ExitGuard guard;
    rig.ops.SetExitGuard(&guard);
    rig.settings.StepMode = 2;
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
    rig.settings.StepMode = 1;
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
        EXPECT_NE(rig.h.FindRow("Pripojte a zapnete"), -1);
        EXPECT_NE(rig.h.Cells(70, 0, 10), first);
        EXPECT_EQ(rig.h.Cells(70, 0, 10).substr(8), "  ");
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
    AppRig rig("", false);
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

} // namespace
