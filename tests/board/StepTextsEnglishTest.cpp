// What the port monitor is told during each chip operation, in English: every window title and
// information text is translated (none left as the Czech) and fits the monitor's two rows of 59
// columns.
#include "board/BoardFakes.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "pc/clock/VirtualClock.h"
#include "pc/language/Language.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The information text's view: two rows of 59 columns.
constexpr std::size_t kInfoColumns = 59;

// What one run showed, in the order shown. The rows come in pairs, so the first and second row of
// text n are at 2n and 2n + 1.
struct Shown {
    std::vector<std::string> titles;
    std::vector<std::string> rows; // the information text's rows
};

// Every operation once, with stepping (so the stepping texts show too) or in the fast mode.
Shown RunEveryOperation(pc::Language language, data::StepModeKind stepMode, bool fast) {
    // The language holds until the function returns, so it covers the texts built by the
    // operations, and the English and the Czech run do not mix.
    const pc::ScopedLanguage scoped(language);
    pc::VirtualClock clock;
    board_test::RecordingBus bus{clock};
    board_test::SilentConsole console;
    board::BoardLink link{bus, clock, console};
    data::ProgSettings settings;
    settings.StepMode = stepMode;
    // Four bytes, addresses 0 to 3, keep the stepped runs short.
    settings.LastAddress = 3;
    settings.PortIndex = 0;
    settings.ProgOptions.FastMode = fast;
    data::WorkData work;
    board::ChipOperations ops{link, settings, work};
    board_test::ScriptedMonitor monitor;
    ops.TakeSettings();
    link.SetPortBase(settings.PortIndex);
    EXPECT_EQ(link.CalibrateTimer(), board::BoardLink::Calibration::Done);
    ops.Step().EndStartup();
    // The monitor is attached after the calibration and the end of the start-up, so the recording
    // starts with ReinitBoard.
    ops.Step().SetMonitor(&monitor);
    ops.ReinitBoard();
    ops.TestConnection();
    ops.ReadSignature();
    ops.ReadChip();
    ops.BlankCheck();
    ops.VerifyChip();
    ops.EraseChip();
    ops.WriteChip();
    ops.WriteLockBit1();
    ops.WriteLockBit2();
    Shown shown{monitor.titles, {}};
    for (const std::string& text : monitor.infoTexts) {
        // The carriage return separates the two rows. A text without one goes whole into the first
        // row and gives an empty second row, which keeps the pairs complete.
        const std::size_t row = text.find('\r');
        shown.rows.push_back(text.substr(0, row));
        shown.rows.push_back(row == std::string::npos ? "" : text.substr(row + 1));
    }
    return shown;
}

// Repeated texts are merged, so a faulty row is reported once and not at each step that shows it.
std::set<std::string> Distinct(const std::vector<std::string>& texts) {
    return {texts.begin(), texts.end()};
}

struct Mode {
    const char* name;
    data::StepModeKind stepMode;
    bool fast;
};

// GoogleTest finds this function by argument-dependent lookup and prints the mode's name in a
// failure; without it the bytes of the struct would be printed.
void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

class EnglishStepTexts : public testing::TestWithParam<Mode> {};

TEST_P(EnglishStepTexts, AreTranslatedAndFitTheMonitor) {
    const Mode& mode = GetParam();
    const Shown english = RunEveryOperation(pc::Language::English, mode.stepMode, mode.fast);
    const Shown czech = RunEveryOperation(pc::Language::Czech, mode.stepMode, mode.fast);
    // The title loop indexes both lists with one counter, so the test must stop here if their
    // lengths differ. The check for empty rows keeps the row loop from passing with nothing to
    // compare.
    ASSERT_EQ(english.titles.size(), czech.titles.size());
    ASSERT_EQ(english.rows.size(), czech.rows.size());
    ASSERT_FALSE(english.rows.empty());
    for (std::size_t i = 0; i < english.titles.size(); ++i) {
        // Both runs make the same calls in the same order, so titles with the same index belong to
        // the same moment.
        EXPECT_NE(english.titles[i], czech.titles[i]) << "a title left in Czech";
    }
    const std::set<std::string> czechRows = Distinct(czech.rows);
    // A row is looked up among the Czech rows of the whole run, not just at its own position. A
    // row that is equal in both languages fails, an empty one included.
    for (const std::string& row : Distinct(english.rows)) {
        // The addresses ("0003/0003") are the same in both languages; the words are not.
        EXPECT_EQ(czechRows.count(row), 0u) << "left in Czech: " << row;
        EXPECT_LE(row.size(), kInfoColumns) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, EnglishStepTexts,
                         testing::Values(Mode{"safe_stepping", data::kStepModeSafe, false},
                                         Mode{"full_voltage_stepping", data::kStepModeFull, false},
                                         Mode{"fast_mode", data::kStepModeNone, true}),
                         [](const testing::TestParamInfo<Mode>& param) {
                             // The name becomes part of the test's name, where GoogleTest accepts
                             // only letters, digits and underscores; hence "safe_stepping" without
                             // a space.
                             return std::string(param.param.name);
                         });

TEST(EnglishStepInfo, TheLongestSettingsRowFitsTheMonitor) {
    const pc::ScopedLanguage english(pc::Language::English);
    data::ProgSettings settings;
    settings.LastAddress = 0x3FFF;
    settings.PortIndex = 0;
    settings.StepMode = data::kStepModeNone;
    settings.ProgOptions.FastMode = true;
    // The settings part of this text is 59 characters long and so fills the monitor's row exactly.
    EXPECT_EQ(board::StepInfoText("Verify", settings, 0xD010),
              "Verify\rStep mode off, 16384 bytes EEPROM, LPT1 (0xD010), fast mode");
    settings.StepMode = data::kStepModeSafe;
    const std::string safe = board::StepInfoText("", settings, 0xD010);
    EXPECT_EQ(safe, "\rStep mode safe, 16384 bytes EEPROM, LPT1 (0xD010), fast off");
    // The empty title leaves the carriage return as the first character, and the subtraction takes
    // it off: 60 characters become a row of 59, just within the limit.
    EXPECT_LE(safe.size() - 1, kInfoColumns);
    settings.StepMode = data::kStepModeFull;
    settings.ProgOptions.FastMode = false;
    settings.LastAddress = 0xFFF;
    settings.PortIndex = 1;
    // Without a device address and with the fast mode off, the bracketed address and the fast-mode
    // words both disappear from the row.
    EXPECT_EQ(board::StepInfoText("", settings), "\rStep mode on, 4096 bytes EEPROM, LPT2");
}

} // namespace
