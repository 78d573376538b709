// The programmer settings dialog on the simulated board: how it is filled from the record,
// the checks on OK in their order with the error box, what confirming stores and does to the
// board and the port monitor, and what Cancel leaves.
#include "app/SettingsDialog.h"

#include "WindowRig.h"
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "data/Settings.h"
#include "sim/SimBoard.h"
#include "tv/Cluster.h"
#include "tv/InputLine.h"
#include "support/RunProgram.h"
#include "tv/StatusLine.h"
#include "tv/Text.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint16_t cmShowMemory = 109;
constexpr std::uint16_t cmEraseChip = 113;

// The status line of the program has hidden keys for Alt+V and Alt+E; the application keeps
// every command that reaches it.
class ProgramLikeApp : public tv::Application {
public:
    ProgramLikeApp(pc::Screen& screen, pc::Clock& clock) : tv::Application(screen, clock) {
        Initialise();
    }
    std::unique_ptr<tv::StatusLine> InitStatusLine(const tv::Rect& bounds) override {
        return std::make_unique<tv::StatusLine>(
            bounds, std::vector<tv::StatusDef>{{0,
                                                0xFFFF,
                                                {{"~F1~ Napoveda", tv::kbF1, tv::cmHelp},
                                                 {"", tv::AltKeyOf(U'v'), cmShowMemory},
                                                 {"", tv::AltKeyOf(U'e'), cmEraseChip}}}});
    }
};

// Writes to the port registers, by address, on the way to the simulated board.
class CountingBus : public pc::PortBus {
public:
    explicit CountingBus(pc::PortBus& board) : board_(board) {}
    void Out(std::uint16_t address, std::uint8_t value) override {
        ++writes[address];
        board_.Out(address, value);
    }
    std::uint8_t In(std::uint16_t address) override { return board_.In(address); }
    std::map<std::uint16_t, int> writes;

private:
    pc::PortBus& board_;
};

data::ProgSettings Defaults() {
    data::ProgSettings s = data::DefaultSettings(0x0103);
    s.ProgrammedCount = 4;
    return s;
}

bool Same(const data::ProgSettings& a, const data::ProgSettings& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

struct SettingsRig : app_test::WindowRig {
    SettingsRig() : app(h.Screen(), h.Clock()) {
        h.Attach(app);
        settings = Defaults();
        ops.ReinitBoard();
        EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
        ops.Step().EndStartup();
        ops.Step().SetMonitor(&monitor);
        bus.writes.clear();
        // Two About commands bring the picture's counter to the settings dialog's turn.
        splash.AboutRequested();
        splash.AboutRequested();
    }
    ~SettingsRig() {
        EXPECT_TRUE(board.Violations().empty()) << board.ViolationsText();
        EXPECT_TRUE(board.Idle());
    }

    // Runs the dialog; `fill` changes its controls once it is on the screen, then the steps
    // queued so far follow.
    void Open(const std::function<void(app::TSettingsDialog&)>& fill = {}) {
        h.Then([this, fill] {
            dialog = dynamic_cast<app::TSettingsDialog*>(app.TopModal());
            ASSERT_NE(dialog, nullptr) << h.Text();
            if (fill) {
                fill(*dialog);
            }
            dialog->DrawView();
        });
    }
    void Run() {
        Drive([&] { app::RunProgSettings(app, settings, link, ops, splash); });
        dialog = nullptr;
    }
    int WritesAt(std::uint16_t base) const {
        const auto at = bus.writes.find(base + 2);
        return at == bus.writes.end() ? 0 : at->second;
    }

    ProgramLikeApp app;
    sim::SimBoard board{h.Clock(), sim::SimOptions{}};
    CountingBus bus{board};
    board_test::SilentConsole console;
    board::BoardLink link{bus, h.Clock(), console};
    data::ProgSettings settings;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
    board_test::ScriptedMonitor monitor;
    app::SplashCountdown splash;
    app::TSettingsDialog* dialog = nullptr;
};

TEST(SettingsDialog, IsFilledFromTheRecord) {
    SettingsRig rig;
    rig.settings.ExpectedSignature = 0x00AB;
    rig.settings.LastAddress = 0x0FFF;
    rig.settings.PortIndex = 2;
    rig.settings.ChipCount = 250;
    rig.Open();
    rig.h.Then([&] {
        app::TSettingsDialog& d = *rig.dialog;
        EXPECT_EQ(d.Bounds(), (tv::Rect{2, 2, 61, 24}));
        EXPECT_NE(rig.h.FindRow("Nastaveni programatoru"), -1);
        EXPECT_EQ(d.Options()->Value(), 3u);
        EXPECT_EQ(d.ChipCountLine()->Text(), "250");
        EXPECT_EQ(d.EraseCountLine()->Text(), "10");
        EXPECT_EQ(d.SignatureLine()->Text(), "00AB");
        EXPECT_EQ(d.PortButtons()->Value(), 2);
        EXPECT_EQ(d.SizeButtons()->Value(), 2);
        EXPECT_EQ(d.CustomSizeLine()->Text(), "4");
        EXPECT_TRUE(d.Options()->Focused()) << "the check boxes have the focus";
        EXPECT_EQ(rig.app.CurrentHelpContext(), 56);
        // The chip-count line sits in the gap of its label.
        EXPECT_NE(rig.h.FindRow(" Programovat  250"), -1) << rig.h.Text();
        EXPECT_NE(rig.h.FindRow(" Signatura:  00AB  H"), -1) << "all four digits in view";
        rig.h.Key(tv::kbEsc);
    });
    rig.Run();
}

// Tab walks the thirteen controls in their order, then the fast mode's box, and round to the
// option boxes again; Shift+Tab walks back the same way.
TEST(SettingsDialog, TabVisitsTheControlsInOrderWithTheirHelpContexts) {
    const std::vector<std::uint16_t> order = {56, 61, 62, 65, 68, 69, 72, 73,
                                              78, 81, 76, 25, 77, 89, 56};
    for (const std::uint16_t key : {tv::kbTab, tv::kbShiftTab}) {
        SettingsRig rig;
        rig.Open();
        std::vector<std::uint16_t> contexts;
        for (std::size_t i = 0; i < order.size(); ++i) {
            rig.h.Then([&] {
                contexts.push_back(rig.app.CurrentHelpContext());
                rig.h.Key(key);
            });
        }
        rig.h.Then([&] { rig.h.Key(tv::kbEsc); });
        rig.Run();
        EXPECT_EQ(contexts, key == tv::kbTab
                                ? order
                                : std::vector<std::uint16_t>(order.rbegin(), order.rend()));
    }
}

// The README's picture of the dialog is the dialog as the program draws it now: the screen the
// picture was taken of, kept beside it as text with the picture's checksum, holds the dialog's
// cells as the dialog draws them on opening with the default settings. Colours are left out, so
// that a change of the terminal colours alone asks for no new picture.
TEST(SettingsDialog, TheReadmePictureShowsTheDialogAsItIsDrawn) {
    const std::string images = PROJECT_SOURCE_DIR "/docs/images/";
    std::istringstream shot(test_support::ReadAll(images + "cipovar-settings.txt"));
    std::string comment, checksum;
    std::getline(shot, comment);
    std::getline(shot, checksum);
    const std::string sha256sum = test_support::FindOnPath("sha256sum");
    ASSERT_FALSE(sha256sum.empty()) << "sha256sum (coreutils) is needed";
    const test_support::Finished summed =
        test_support::RunProgram(sha256sum, {images + "cipovar-settings.png"}, images);
    ASSERT_EQ(summed.exitCode, 0) << summed.err;
    EXPECT_EQ(checksum, "# " + summed.out.substr(0, summed.out.find(' ')))
        << "the picture was not made with this text: run scripts/screenshots.sh";
    std::vector<std::u32string> screen;
    for (std::string line; std::getline(shot, line);) {
        screen.push_back(tv::DecodeUtf8(line));
    }
    ASSERT_EQ(screen.size(), 25u);

    SettingsRig rig;
    rig.settings = data::DefaultSettings(data::kColourTextMode);
    rig.Open();
    rig.h.Then([&] {
        const tv::Rect bounds = rig.dialog->Bounds();
        for (int y = bounds.a.y; y < bounds.b.y; ++y) {
            std::u32string pictured = screen[static_cast<std::size_t>(y)];
            pictured.resize(std::max<std::size_t>(pictured.size(), bounds.b.x), U' ');
            EXPECT_TRUE(pictured.substr(bounds.a.x, bounds.b.x - bounds.a.x) ==
                        tv::DecodeUtf8(rig.h.Cells(bounds.a.x, y, bounds.b.x - bounds.a.x)))
                << "row " << y << " of the picture differs from the dialog:\n"
                << rig.h.Text() << "\nrun scripts/screenshots.sh for a new picture";
        }
        rig.h.Key(tv::kbEsc);
    });
    rig.Run();
}

TEST(SettingsDialog, HotLettersMoveToTheirControlsOverTheStatusLineKeys) {
    SettingsRig rig;
    rig.Open();
    struct Hot {
        char32_t letter;
        std::function<tv::View*(app::TSettingsDialog&)> control;
    };
    const std::vector<Hot> hots = {
        {U'v', [](app::TSettingsDialog& d) -> tv::View* { return d.PortButtons(); }},
        {U'e', [](app::TSettingsDialog& d) -> tv::View* { return d.SizeButtons(); }},
        {U'o', [](app::TSettingsDialog& d) -> tv::View* { return d.ChipCountLine(); }},
        {U'a', [](app::TSettingsDialog& d) -> tv::View* { return d.EraseCountLine(); }},
        {U's', [](app::TSettingsDialog& d) -> tv::View* { return d.SignatureLine(); }},
        {U'p', [](app::TSettingsDialog& d) -> tv::View* { return d.Options(); }},
    };
    for (const Hot& hot : hots) {
        rig.h.Then([&rig, &hot] { rig.h.Key(tv::AltKeyOf(hot.letter)); });
        rig.h.Then([&rig, &hot] {
            EXPECT_TRUE(hot.control(*rig.dialog)->Focused()) << static_cast<char>(hot.letter);
        });
    }
    rig.h.Then([&] { rig.h.Key(tv::kbEsc); });
    rig.Run();
}

struct EntryCase {
    const char* name;
    std::function<void(app::TSettingsDialog&)> fill;
    const char* message; // the start of the error box's text; nullptr: accepted
    std::function<tv::View*(app::TSettingsDialog&)> offending;
    std::function<void(data::ProgSettings&)> expect; // the record after an accepted entry
};

tv::View* ChipLine(app::TSettingsDialog& d) {
    return d.ChipCountLine();
}
tv::View* EraseLine(app::TSettingsDialog& d) {
    return d.EraseCountLine();
}
tv::View* SignatureLine(app::TSettingsDialog& d) {
    return d.SignatureLine();
}
tv::View* SizeLine(app::TSettingsDialog& d) {
    return d.CustomSizeLine();
}

std::function<void(app::TSettingsDialog&)> ChipCount(const char* text) {
    return [text](app::TSettingsDialog& d) { d.ChipCountLine()->SetText(text); };
}
std::function<void(app::TSettingsDialog&)> Signature(const char* text, int policy = 1) {
    return [text, policy](app::TSettingsDialog& d) {
        d.SignatureLine()->SetText(text);
        d.SignatureCheckButtons()->SetValue(policy);
    };
}
std::function<void(app::TSettingsDialog&)> Size(int item, const char* custom) {
    return [item, custom](app::TSettingsDialog& d) {
        d.SizeButtons()->SetValue(item);
        d.CustomSizeLine()->SetText(custom);
    };
}

const char* kChipMessage = "Pocet programovani";
const char* kEraseMessage = "Pocet smazani musi";
const char* kSignatureMessage = "Signatura je";
const char* kSizeMessage = "Velikost PEROM muze";

TEST(SettingsDialog, EntriesAreCheckedInOrderAndTheFirstFailureIsShown) {
    const std::vector<EntryCase> cases = {
        {"chips 0", ChipCount("0"), kChipMessage, ChipLine, {}},
        {"chips -3", ChipCount("-3"), kChipMessage, ChipLine, {}},
        {"chips 40000", ChipCount("40000"), kChipMessage, ChipLine, {}},
        {"chips empty", ChipCount(""), kChipMessage, ChipLine, {}},
        {"chips 7a", ChipCount("7a"), kChipMessage, ChipLine, {}},
        {"chips 0 and signature 0000",
         [](app::TSettingsDialog& d) {
             d.ChipCountLine()->SetText("0");
             d.SignatureLine()->SetText("0000");
         },
         kChipMessage,
         ChipLine,
         {}},
        {"chips 32767",
         ChipCount("32767"),
         nullptr,
         {},
         [](data::ProgSettings& s) { s.ChipCount = 32767; }},
        {"erase count 0",
         [](app::TSettingsDialog& d) { d.EraseCountLine()->SetText("0"); },
         kEraseMessage,
         EraseLine,
         {}},
        {"signature 1e21",
         Signature("1e21", 2),
         nullptr,
         {},
         [](data::ProgSettings& s) { s.SignatureCheck = data::kSignatureCheckEqual; }},
        {"signature 0 unchecked", Signature("0", 0), kSignatureMessage, SignatureLine, {}},
        {"signature empty", Signature("", 1), kSignatureMessage, SignatureLine, {}},
        {"signature 12G4", Signature("12G4", 2), kSignatureMessage, SignatureLine, {}},
        {"custom 3", Size(2, "3"), kSizeMessage, SizeLine, {}},
        {"custom 32", Size(2, "32"), kSizeMessage, SizeLine, {}},
        {"custom 16",
         Size(2, "16"),
         nullptr,
         {},
         [](data::ProgSettings& s) { s.LastAddress = 0x3FFF; }},
        {"custom 2",
         Size(2, "2"),
         nullptr,
         {},
         [](data::ProgSettings& s) { s.LastAddress = 0x07FF; }},
        {"1kB with letters in the custom line",
         Size(1, "ab"),
         nullptr,
         {},
         [](data::ProgSettings& s) { s.LastAddress = 0x03FF; }},
        {"no change", {}, nullptr, {}, [](data::ProgSettings&) {}},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRig rig;
        rig.app.SetScreenMode(tv::smCO80);
        const data::ProgSettings before = rig.settings;
        rig.Open(c.fill);
        rig.h.Then([&] { rig.h.Key(tv::kbEnter); });
        if (c.message != nullptr) {
            rig.h.Then([&] {
                EXPECT_NE(rig.h.FindRow("Chyba !!!"), -1) << rig.h.Text();
                EXPECT_NE(rig.h.FindRow(c.message), -1) << rig.h.Text();
                EXPECT_EQ(rig.app.CurrentHelpContext(), 82);
                rig.h.Key(tv::kbEnter);
            });
            rig.h.Then([&] {
                EXPECT_EQ(rig.h.FindRow("Chyba !!!"), -1) << "the box is closed, the dialog stays";
                EXPECT_TRUE(c.offending(*rig.dialog)->Focused());
                rig.h.Key(tv::kbEsc);
            });
        }
        rig.Run();
        if (c.message != nullptr) {
            EXPECT_TRUE(Same(rig.settings, before)) << "nothing stored";
            EXPECT_EQ(rig.bus.writes.size(), 0u) << "the board is not touched";
            EXPECT_TRUE(rig.monitor.infoTexts.empty());
            continue;
        }
        data::ProgSettings expected = before;
        c.expect(expected);
        expected.VideoMode = tv::smCO80;
        expected.ProgrammedCount = 0;
        EXPECT_TRUE(Same(rig.settings, expected));
        EXPECT_EQ(rig.bus.writes.size(), 0u)
            << "the same port is selected again without initialising the board";
        EXPECT_EQ(rig.link.PortBase(), 0x378);
        ASSERT_EQ(rig.monitor.infoTexts.size(), 1u);
        EXPECT_EQ(rig.monitor.infoTexts[0],
                  board::StepInfoText("Operace ukoncena, vypnuto", rig.settings));
    }
}

// Alt+R marks the fast mode's own check box; it is bit 5 of ProgOptions, the other options
// keep theirs, and the next opening shows it marked.
TEST(SettingsDialog, TheFastModeBoxIsBitFiveOfTheOptions) {
    SettingsRig rig;
    rig.Open();
    rig.h.Then([&] { rig.h.Key(tv::AltKeyOf(U'r')); });
    rig.h.Then([&] {
        EXPECT_TRUE(rig.dialog->FastMode()->Focused());
        EXPECT_EQ(rig.dialog->FastMode()->Value(), 1u);
        EXPECT_EQ(rig.app.CurrentHelpContext(), 89);
        rig.h.Key(tv::kbEnter);
    });
    rig.Run();
    EXPECT_EQ(rig.settings.ProgOptions,
              (data::ProgOptionSet{.BlankCheck = true, .Verify = true, .FastMode = true}));
    rig.Open();
    rig.h.Then([&] {
        EXPECT_EQ(rig.dialog->FastMode()->Value(), 1u);
        EXPECT_EQ(rig.dialog->Options()->Value(), 3u) << "bit 5 is not one of the five options";
        rig.dialog->FastMode()->Press(0);
        rig.h.Key(tv::kbEnter);
    });
    rig.Run();
    EXPECT_EQ(rig.settings.ProgOptions, (data::ProgOptionSet{.BlankCheck = true, .Verify = true}));
}

TEST(SettingsDialog, TheNextOpeningShowsWhatWasStored) {
    SettingsRig rig;
    rig.Open([](app::TSettingsDialog& d) {
        d.SignatureLine()->SetText("1e21");
        d.SizeButtons()->SetValue(2);
        d.CustomSizeLine()->SetText("2");
    });
    rig.h.Then([&] { rig.h.Key(tv::kbEnter); });
    rig.Run();
    EXPECT_EQ(rig.settings.ExpectedSignature, 0x1E21);
    rig.Open();
    rig.h.Then([&] {
        EXPECT_EQ(rig.dialog->SignatureLine()->Text(), "1E21");
        EXPECT_EQ(rig.dialog->SizeButtons()->Value(), 0) << "2 KB is the item 2kB";
        EXPECT_EQ(rig.dialog->CustomSizeLine()->Text(), "2");
        rig.h.Key(tv::kbEsc);
    });
    rig.Run();
}

TEST(SettingsDialog, OnlyThePortChangedReinitialisesTheBoardOnTheNewPort) {
    SettingsRig rig;
    rig.Open();
    // Alt+V is also a hidden key of the status line: in the dialog it moves to the port.
    rig.h.Then([&] { rig.h.Keys({tv::AltKeyOf(U'v'), tv::kbRight}); });
    rig.h.Then([&] {
        EXPECT_EQ(rig.dialog->PortButtons()->Value(), 1);
        rig.h.Key(tv::kbEnter);
    });
    rig.Run();
    EXPECT_EQ(rig.settings.PortIndex, 1);
    EXPECT_EQ(rig.link.PortBase(), 0x278);
    EXPECT_GT(rig.WritesAt(0x278), 0) << "the board is initialised on LPT2";
    EXPECT_EQ(rig.WritesAt(0x378), 0);
    ASSERT_FALSE(rig.monitor.infoTexts.empty());
    EXPECT_EQ(rig.monitor.infoTexts.back(),
              board::StepInfoText("Operace ukoncena, vypnuto", rig.settings));
    EXPECT_NE(rig.monitor.infoTexts.back().find("LPT2"), std::string::npos);
}

TEST(SettingsDialog, CancelAfterAnErrorBoxStoresNothingAndStepsThePictureCounter) {
    for (const bool closeMark : {false, true}) {
        SCOPED_TRACE(closeMark ? "close mark" : "Esc");
        SettingsRig rig;
        const data::ProgSettings before = rig.settings;
        ASSERT_EQ(rig.splash.Value(), 3);
        rig.Open([](app::TSettingsDialog& d) {
            d.PortButtons()->SetValue(2);
            d.EraseCountLine()->SetText("x");
        });
        rig.h.Then([&] { rig.h.Key(tv::kbEnter); });
        rig.h.Then([&] { rig.h.Key(tv::kbEnter); }); // closes the error box
        rig.h.Then([&] {
            EXPECT_EQ(rig.splash.Value(), 2);
            if (closeMark) {
                const tv::Point mark = rig.dialog->MakeGlobal(tv::Point{3, 0});
                rig.h.Click(mark.x, mark.y);
            } else {
                rig.h.Key(tv::kbEsc);
            }
        });
        rig.Run();
        EXPECT_TRUE(Same(rig.settings, before));
        EXPECT_EQ(rig.splash.Value(), 1);
        EXPECT_TRUE(rig.bus.writes.empty());
    }
}

TEST(SettingsDialog, TheErrorBoxTakesItsColoursStraightFromTheApplicationPalette) {
    SettingsRig rig;
    rig.Open([](app::TSettingsDialog& d) { d.ChipCountLine()->SetText("0"); });
    rig.h.Then([&] { rig.h.Key(tv::kbEnter); });
    rig.h.Then([&] {
        const tv::View* box = rig.app.TopModal();
        ASSERT_NE(box, rig.dialog);
        EXPECT_EQ(box->Bounds(), (tv::Rect{5, 4, 35, 14})) << "(3,2)-(33,12) of the dialog";
        const tv::PaletteEntries& palette = rig.app.PaletteInUse();
        for (std::uint8_t n = 1; n <= 32; ++n) {
            EXPECT_EQ(box->GetColor(n), palette[n - 1u]) << int{n};
        }
        // On the screen: the message in colour 6, the dialog behind in its own colours.
        const int y = rig.h.FindRow("Pocet programovani");
        ASSERT_GE(y, 0);
        EXPECT_EQ(rig.h.Attr(rig.h.FindInRow(y, "Pocet"), y), palette[6 - 1]);
        EXPECT_NE(rig.h.Attr(3, 3), palette[2 - 1]) << "the settings dialog keeps its colours";
        EXPECT_EQ(rig.h.Attr(3, 3), rig.dialog->GetColor(2));
        rig.h.Key(tv::kbEnter);
    });
    rig.h.Then([&] { rig.h.Key(tv::kbEsc); });
    rig.Run();
}

} // namespace
