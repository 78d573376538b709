// Every dialog of the windowed cipovar in each language, as the program opens it: its texts fit
// their views, the input lines sit in the gaps of their labels, and no hot letter is taken
// twice. The settings dialog's error boxes, the file dialogs and the box that there is nothing
// to save are opened by the commands themselves.
#include "WindowRig.h"
#include "app/Commands.h"
#include "app/FileCommands.h"
#include "app/PortMonitor.h"
#include "app/ScreenLooks.h"
#include "app/ScreenModeDialog.h"
#include "app/SettingsDialog.h"
#include "data/Settings.h"
#include "pc/language/Language.h"
#include "tv/Cluster.h"
#include "tv/InputLine.h"
#include "tv/ListViewer.h"
#include "tv/StaticText.h"
#include "tv/Text.h"
#include "tv/dialogs/ColourDialog.h"
#include "tv/dialogs/FileNames.h"
#include "tv/testing/Layout.h"

#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Faults = std::vector<std::string>;

struct DialogRig : app_test::BoardRig {
    DialogRig() : BoardRig("") { settings = data::DefaultSettings(0x0003); }

    // The faults of the window on top once `open` has put it there; Esc closes it.
    Faults OfWindowOnTop(const std::function<void()>& open) {
        Faults faults{"nothing was opened"};
        h.Then([&] {
            faults = OfView(h.App().TopModal());
            h.Key(tv::kbEsc);
        });
        h.Drive([&] {
            open();
            return 0;
        });
        return faults;
    }
    static Faults OfView(tv::View* view) {
        auto* window = dynamic_cast<tv::Window*>(view);
        return window != nullptr ? tv::testing::LayoutFaults(*window) : Faults{"no window on top"};
    }
    // Runs the settings dialog under the harness's script.
    void RunSettings() {
        h.Drive([&] {
            app::RunProgSettings(h.App(), settings, link, ops, splash);
            return 0;
        });
    }

    test_support::TempDir dir;
    app_test::CurrentDirectory cwd{dir.Path()};
    app::FileCommands files{h.App(), work, settings};
    app::SplashCountdown splash;
};

// The settings dialog with one entry spoilt, confirmed: its error box. `sizesOnLineTwo`: the
// message puts the list of sizes on a line of its own.
Faults SettingsErrorBox(DialogRig& rig, const std::function<void(app::TSettingsDialog&)>& spoil,
                        bool sizesOnLineTwo = false) {
    Faults faults{"no error box"};
    rig.h.Then([&] {
        auto* dialog = dynamic_cast<app::TSettingsDialog*>(rig.h.App().TopModal());
        ASSERT_NE(dialog, nullptr);
        spoil(*dialog);
        rig.h.Key(tv::kbEnter);
    });
    rig.h.Then([&] {
        auto* box = dynamic_cast<app::TSettingsErrorBox*>(rig.h.App().TopModal());
        ASSERT_NE(box, nullptr) << rig.h.Text();
        faults = tv::testing::LayoutFaults(*box);
        for (const tv::View* view : box->Children()) {
            const auto* text = dynamic_cast<const tv::StaticText*>(view);
            if (text != nullptr && sizesOnLineTwo) {
                const auto lines = tv::StaticText::Layout(text->Text(), text->Size().x);
                if (lines.size() < 2 || !tv::EncodeUtf8(lines[1].text).starts_with("1, 2, 4, 8")) {
                    faults.push_back("the sizes do not start the second line of " + text->Text());
                }
            }
        }
        rig.h.Key(tv::kbEsc);
    });
    rig.RunSettings();
    return faults;
}

Faults ColourDialog(DialogRig& rig, bool monochrome) {
    tv::ColourDialog dialog(app::ColourDialogGroups(), rig.h.App().PaletteInUse(), monochrome);
    Faults faults;
    // The item list shows the items of the group focused in the group list, the first list.
    tv::ListViewer* groups = nullptr;
    for (tv::View* view : dialog.Children()) {
        if (groups == nullptr) {
            groups = dynamic_cast<tv::ListViewer*>(view);
        }
    }
    if (groups == nullptr) {
        return {"no group list"};
    }
    for (int group = 0; group < groups->Range(); ++group) {
        groups->FocusItem(group);
        for (const std::string& fault : tv::testing::LayoutFaults(dialog)) {
            faults.push_back(fault);
        }
    }
    return faults;
}

// The monitor with the longest information text it shows: the step text the settings dialog
// leaves and the settings row, for every step mode with a 16 KB chip on LPT3.
Faults PortMonitor(DialogRig& rig) {
    app::TPortMonitor monitor("");
    rig.ops.Step().SetMonitor(&monitor);
    rig.settings.LastAddress = 0x3FFF;
    rig.settings.PortIndex = 2;
    Faults faults;
    for (const auto mode :
         {data::StepModeKind::None, data::StepModeKind::Safe, data::StepModeKind::Full}) {
        rig.settings.StepMode = mode;
        rig.h.Key(tv::kbEnter); // confirms the settings as they are
        rig.RunSettings();
        for (const std::string& fault : tv::testing::LayoutFaults(monitor)) {
            faults.push_back(fault);
        }
    }
    rig.ops.Step().SetMonitor(nullptr);
    // The heading names each column where it starts: the data, control and port bytes of the
    // output lines at 0, 14 and 28, and the input history.
    const tv::StaticText* heading = nullptr;
    std::vector<const tv::View*> histories;
    for (const tv::View* view : monitor.Children()) {
        if (heading == nullptr) {
            heading = dynamic_cast<const tv::StaticText*>(view);
        }
        if (dynamic_cast<const app::TLineHistory*>(view) != nullptr) {
            histories.push_back(view);
        }
    }
    if (heading == nullptr || histories.size() != 2) {
        return {"no heading and two histories"};
    }
    const tv::View* input = histories[1];
    const std::u32string text = tv::DecodeUtf8(heading->Text());
    for (const int start : {14, 28, input->Bounds().a.x - heading->Bounds().a.x}) {
        if (start >= static_cast<int>(text.size()) || text[start - 1] != U' ' ||
            text[start] == U' ') {
            faults.push_back("no heading starts at column " + std::to_string(start) + " of " +
                             heading->Text());
        }
    }
    return faults;
}

// The monitor as the chip operations use it, with every prompt answered "go on": each window
// title and information text it is given, in every step mode.
class CheckedMonitor : public app::TPortMonitor {
public:
    CheckedMonitor() : app::TPortMonitor("") {}
    void WindowTitleChanged(std::string_view title) override {
        app::TPortMonitor::WindowTitleChanged(title);
        Check();
    }
    void InfoTextChanged(std::string_view text) override {
        app::TPortMonitor::InfoTextChanged(text);
        if (text != lastInfo_) {
            lastInfo_ = std::string(text);
            Check();
        }
    }
    board::PromptAnswer Prompt() override { return board::PromptAnswer::GoOn; }

    std::set<std::string> faults;

private:
    void Check() {
        for (const std::string& fault : tv::testing::LayoutFaults(*this)) {
            faults.insert(fault);
        }
    }
    std::string lastInfo_;
};

Faults PortMonitorThroughTheOperations(DialogRig& rig) {
    CheckedMonitor monitor;
    rig.settings.LastAddress = 0xFF; // a short chip: the texts are those of any size
    rig.work.Erase();
    rig.work.WorkBuffer[0] = 0x12;
    rig.work.DataLoaded = true;
    rig.ops.ReinitBoard();
    if (rig.link.CalibrateTimer() != board::BoardLink::Calibration::Done) {
        return {"the board's timer was not calibrated"};
    }
    rig.ops.Step().EndStartup();
    rig.ops.Step().SetMonitor(&monitor);
    for (const auto mode :
         {data::StepModeKind::None, data::StepModeKind::Safe, data::StepModeKind::Full}) {
        rig.settings.StepMode = mode;
        rig.ops.TakeSettings();
        rig.ops.TestConnection();
        rig.ops.ReadSignature();
        rig.ops.EraseChip();
        rig.ops.BlankCheck();
        rig.ops.WriteChip();
        rig.ops.VerifyChip();
        rig.ops.ReadChip();
    }
    rig.ops.WriteLockBit1();
    rig.ops.WriteLockBit2();
    rig.ops.Step().SetMonitor(nullptr);
    return Faults(monitor.faults.begin(), monitor.faults.end());
}

// A file dialog of the file commands, and the directory's information line under its list.
Faults FileDialog(DialogRig& rig, std::uint16_t command) {
    rig.work.DataLoaded = true;
    Faults faults = rig.OfWindowOnTop([&] { rig.files.Handle(command); });
    std::tm when{};
    when.tm_mday = 31;
    when.tm_mon = 11;
    when.tm_year = 126;
    when.tm_hour = 23;
    when.tm_min = 59;
    const std::string directoryLine = tv::FileInfoLine(tv::FileEntry{"programs", true}, when);
    const std::string fileLine =
        tv::FileInfoLine(tv::FileEntry{"blink.hex", false, 123456789}, when);
    if (tv::TextWidth(directoryLine) != tv::TextWidth(fileLine)) {
        faults.push_back("directory line " + directoryLine + " is not as wide as " + fileLine);
    }
    return faults;
}

struct DialogCase {
    const char* name;
    std::function<Faults(DialogRig&)> faults;
};

const DialogCase kDialogs[] = {
    {"Settings",
     [](DialogRig& rig) {
         return rig.OfWindowOnTop([&] {
             app::RunProgSettings(rig.h.App(), rig.settings, rig.link, rig.ops, rig.splash);
         });
     }},
    {"SettingsChipCountError",
     [](DialogRig& rig) {
         return SettingsErrorBox(rig, [](auto& d) { d.ChipCountLine()->SetText("0"); });
     }},
    {"SettingsEraseCountError",
     [](DialogRig& rig) {
         return SettingsErrorBox(rig, [](auto& d) { d.EraseCountLine()->SetText("0"); });
     }},
    {"SettingsSignatureError",
     [](DialogRig& rig) {
         return SettingsErrorBox(rig, [](auto& d) { d.SignatureLine()->SetText("12G4"); });
     }},
    {"SettingsSizeError",
     [](DialogRig& rig) {
         return SettingsErrorBox(
             rig,
             [](auto& d) {
                 d.SizeButtons()->SetValue(2);
                 d.CustomSizeLine()->SetText("3");
             },
             true);
     }},
    {"ScreenMode",
     [](DialogRig&) {
         app::TScreenModeDialog dialog(0x0003);
         return tv::testing::LayoutFaults(dialog);
     }},
    {"Colours", [](DialogRig& rig) { return ColourDialog(rig, false); }},
    {"MonochromeColours", [](DialogRig& rig) { return ColourDialog(rig, true); }},
    {"PortMonitor", PortMonitor},
    {"PortMonitorThroughTheOperations", PortMonitorThroughTheOperations},
    {"Open", [](DialogRig& rig) { return FileDialog(rig, app::cmOpen); }},
    {"OpenHex", [](DialogRig& rig) { return FileDialog(rig, app::cmOpenHex); }},
    {"SaveAs", [](DialogRig& rig) { return FileDialog(rig, app::cmSaveAs); }},
    {"SaveHex", [](DialogRig& rig) { return FileDialog(rig, app::cmSaveHex); }},
    {"NothingToSave",
     [](DialogRig& rig) { return rig.OfWindowOnTop([&] { rig.files.Handle(app::cmSaveAs); }); }},
};

class DialogTexts : public ::testing::TestWithParam<std::tuple<const DialogCase*, pc::Language>> {};

TEST_P(DialogTexts, FitWithUniqueHotLetters) {
    const auto [dialog, language] = GetParam();
    pc::ScopedLanguage inForce(language);
    DialogRig rig;
    EXPECT_THAT(dialog->faults(rig), ::testing::IsEmpty());
}

std::vector<const DialogCase*> AllDialogs() {
    std::vector<const DialogCase*> all;
    for (const DialogCase& dialog : kDialogs) {
        all.push_back(&dialog);
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryDialog, DialogTexts,
                         ::testing::Combine(::testing::ValuesIn(AllDialogs()),
                                            ::testing::Values(pc::Language::Czech,
                                                              pc::Language::English)),
                         [](const ::testing::TestParamInfo<DialogTexts::ParamType>& param) {
                             return std::string(std::get<0>(param.param)->name) +
                                    (std::get<1>(param.param) == pc::Language::Czech ? "InCzech"
                                                                                     : "InEnglish");
                         });

} // namespace
