// The words for what a load left out and for the chip a signature names, in English: the console
// lines as whole sentences, the box texts in lines of their own that fit the message box.
#include "app/console/BoxText.h"
#include "app/console/ChipNames.h"
#include "app/console/LoadNotes.h"
#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "tv/StaticText.h"

#include <gtest/gtest.h>

namespace {

// The text area of a message box: 34 columns by 4 rows.
constexpr int kBoxTextWidth = 34;
constexpr std::size_t kBoxTextRows = 4;

// Every line of a box text as the box lays it out: none wrapped, none cut.
void ExpectFitsTheBox(const std::string& box, std::size_t lines) {
    const auto rows = tv::StaticText::Layout(box, kBoxTextWidth);
    EXPECT_EQ(rows.size(), lines) << box;
    EXPECT_LE(rows.size(), kBoxTextRows) << box;
}

class EnglishLoadNotes : public testing::Test {
    pc::ScopedLanguage english_{pc::Language::English};
};

TEST_F(EnglishLoadNotes, ABinaryImageCutToTheChip) {
    const data::BinLoadReport cut{.FileSize = 16384, .Count = 2048};
    EXPECT_EQ(app::BinaryCutLine("A.BIN", cut),
              "A.BIN: the file has 16384 bytes, only the first 2048 were loaded (chip size 2 KB); "
              "give /16KB before the file name.");
    EXPECT_EQ(app::BinaryCutBoxText(cut),
              app::BoxText({"File of 16384 bytes, chip 2 KB.", "Only the first 2048 bytes loaded.",
                            "Set a larger chip with F9", "and open the file again."}));
    const data::BinLoadReport largest{.FileSize = 20000, .Count = 16384};
    EXPECT_EQ(
        app::BinaryCutLine("A.BIN", largest),
        "A.BIN: the file has 20000 bytes, only the first 16384 were loaded (chip size 16 KB); "
        "the programmer holds at most 16 KB.");
    // The widest numbers: a file of five digits, the largest chip.
    ExpectFitsTheBox(app::BinaryCutBoxText(largest), 3);
    ExpectFitsTheBox(app::BinaryCutBoxText({.FileSize = 16383, .Count = 8192}), 4);
}

TEST_F(EnglishLoadNotes, DataAboveTheChip) {
    EXPECT_EQ(app::DataAboveChipLine(2048, 0x03FF),
              "Data above address 03FF (up to 07FF) are neither programmed nor saved with a chip "
              "size of 1 KB; give /2KB for all the data.");
    EXPECT_EQ(app::DataAboveChipBoxText(0x4000, 0x07FF),
              app::BoxText({"Data above address 07FF (to 3FFF)", "are neither programmed nor saved",
                            "with a chip size of 2 KB."}));
    ExpectFitsTheBox(app::DataAboveChipBoxText(0x4000, 0x1FFF), 3);
}

TEST_F(EnglishLoadNotes, EveryHexRefusalIsASentenceThatFitsTheErrorBox) {
    using data::HexFault;
    for (const HexFault fault :
         {HexFault::LineTooLong, HexFault::NoColon, HexFault::BadDigit, HexFault::Incomplete,
          HexFault::BadChecksum, HexFault::UnknownType, HexFault::BadLength, HexFault::BaseAddress,
          HexFault::BeyondImage}) {
        const data::HexLoadReport report{.Fault = fault, .LineNumber = 12345, .Address = 0x3FF8};
        const std::string box = app::HexRefusalText(report);
        SCOPED_TRACE(box);
        EXPECT_EQ(box.rfind("Line 12345", 0), 0u);
        EXPECT_EQ(app::HexRefusalText(report, "X.HEX"), "X.HEX, line 12345" + box.substr(10));
        // The box shows the result's own line above it.
        EXPECT_LE(tv::StaticText::Layout(
                      app::BoxText({pc::Tr("Data v souboru nejsou platna."), box}), kBoxTextWidth)
                      .size(),
                  kBoxTextRows);
    }
    EXPECT_EQ(app::HexRefusalText(
                  {.Fault = HexFault::BeyondImage, .LineNumber = 2, .Address = 0x3FF8}, "TOP.HEX"),
              "TOP.HEX, line 2 (address 3FF8): data beyond 16 KB.");
}

TEST_F(EnglishLoadNotes, TheChipASignatureNames) {
    EXPECT_EQ(app::ChipNameLines(0x1E21, 0x07FF),
              std::vector<std::string>{"Chip AT89C2051, 2 KB."});
    EXPECT_EQ(app::ChipNameLines(0x1E41, 0x07FF),
              (std::vector<std::string>{"Chip AT89C4051", "has 4 KB, 2 KB set."}));
    EXPECT_EQ(app::ChipNameLines(0x1E81, 0x1FFF),
              std::vector<std::string>{"Simulated chip, 8 KB."});
}

} // namespace
