// The step-mode core's texts: history lines, the information text, the output line.
#include "board/StepControl.h"

#include "board/LineHistory.h"
#include "data/Settings.h"

#include <gtest/gtest.h>

namespace {

TEST(LineHistory, KeepsTheLastFiveLinesCutToFifty) {
    board::LineHistory history;
    EXPECT_EQ(history.Count(), 0);
    for (int i = 1; i <= 7; ++i) {
        history.AddLine("line " + std::to_string(i));
    }
    ASSERT_EQ(history.Count(), 5);
    for (int k = 1; k <= 5; ++k) {
        EXPECT_EQ(history.Line(k), "line " + std::to_string(k + 2));
    }
    history.AddLine(std::string(50, 'a') + std::string(10, 'b'));
    EXPECT_EQ(history.Line(5), std::string(50, 'a'));
    EXPECT_EQ(history.Line(4), "line 7");
}

TEST(StepInfoText, SecondRowNamesModeSizeAndPort) {
    struct Case {
        std::uint16_t stepMode, lastAddress, portIndex;
        const char* row;
        std::uint16_t options = 0;
        std::uint32_t deviceBase = 0;
    };
    for (const Case& c :
         {Case{0, 0x7FF, 0, "Krokovani ne, 2048 Bytes EEPROM, LPT1"},
          Case{1, 0x3FF, 2, "Krokovani bezpecne, 1024 Bytes EEPROM, LPT3"},
          Case{2, 0xFFF, 1, "Krokovani ano, 4096 Bytes EEPROM, LPT2"},
          Case{7, 0x3FFF, 9, "Krokovani 16384 Bytes EEPROM, LPT"},
          Case{0, 0x7FF, 0, "Krokovani ne, 2048 Bytes EEPROM, LPT1, rychly rezim", 0x23},
          Case{1, 0x3FFF, 0, "Krokovani bezpecne, 16384 Bytes EEPROM, LPT1, rychly ne", 0x20},
          Case{0, 0x7FF, 0, "Krokovani ne, 2048 Bytes EEPROM, LPT1", 0x1F},
          // A port whose hardware sits elsewhere (a PCI card's) is named with its address;
          // the standard one is not.
          Case{0, 0x7FF, 0, "Krokovani ne, 2048 Bytes EEPROM, LPT1 (0xD010)", 0, 0xD010},
          Case{0, 0x7FF, 1, "Krokovani ne, 2048 Bytes EEPROM, LPT2", 0, 0x278}}) {
        data::ProgSettings settings;
        settings.ProgOptions = data::ProgOptionsFromBits(c.options);
        settings.StepMode = static_cast<data::StepModeKind>(c.stepMode);
        settings.LastAddress = c.lastAddress;
        settings.PortIndex = c.portIndex;
        EXPECT_EQ(board::StepInfoText("Cteni dat", settings, c.deviceBase),
                  std::string("Cteni dat\r") + c.row);
    }
}

TEST(OutputLineText, ThreeBinaryBytesUnderTheHeadings) {
    EXPECT_EQ(board::OutputLineText(0x55, 0xA0, 6), "01010101      10100000      00000110");
    EXPECT_EQ(board::OutputLineText(0, 0x20, 12).size(), 36u);
}

} // namespace
