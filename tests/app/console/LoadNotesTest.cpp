#include "app/console/LoadNotes.h"

#include "app/console/BoxText.h"
#include "tv/StaticText.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// The text area of a message box: 34 columns by 4 rows.
constexpr int kBoxTextWidth = 34;
constexpr std::size_t kBoxTextRows = 4;

data::BinLoadReport Loaded(std::size_t fileSize, std::size_t count) {
    return {.FileSize = fileSize, .Count = count};
}

TEST(LoadNotes, BinaryCutNamesSizesAndTheOptionThatFits) {
    const std::string biggerChip = "Vetsi cip nastavte klavesou F9";
    const std::string openAgain = "a soubor otevrete znovu.";
    struct Case {
        std::size_t fileSize;
        std::size_t count;
        std::string line; // empty: nothing was cut
        std::string box;
    };
    const Case cases[] = {
        {16384, 2048,
         "A.BIN: soubor ma 16384 bajtu, nacteno jen prvnich 2048 (velikost cipu 2 KB); volbu "
         "/16KB zadejte pred jmenem souboru.",
         app::BoxText({"Soubor ma 16384 bajtu, cip 2 KB.", "Nacteno jen prvnich 2048 bajtu.",
                       biggerChip, openAgain})},
        {3000, 1024,
         "A.BIN: soubor ma 3000 bajtu, nacteno jen prvnich 1024 (velikost cipu 1 KB); volbu /4KB "
         "zadejte pred jmenem souboru.",
         app::BoxText({"Soubor ma 3000 bajtu, cip 1 KB.", "Nacteno jen prvnich 1024 bajtu.",
                       biggerChip, openAgain})},
        {20000, 16384,
         "A.BIN: soubor ma 20000 bajtu, nacteno jen prvnich 16384 (velikost cipu 16 KB); "
         "programator pojme nejvyse 16 KB.",
         app::BoxText({"Soubor ma 20000 bajtu, cip 16 KB.", "Nacteno jen prvnich 16384 bajtu.",
                       "Programator pojme nejvyse 16 KB."})},
        {2048, 2048, "", ""},
        {0, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileSize);
        const data::BinLoadReport loaded = Loaded(c.fileSize, c.count);
        EXPECT_EQ(app::BinaryCutLine("A.BIN", loaded), c.line);
        EXPECT_EQ(app::BinaryCutBoxText(loaded), c.box);
        EXPECT_LE(tv::StaticText::Layout(c.box, kBoxTextWidth).size(), kBoxTextRows)
            << "the text must fit the message box";
    }
}

TEST(LoadNotes, DataAboveTheChipOnlyWhenTheyReachBeyondIt) {
    EXPECT_EQ(app::DataAboveChipLine(2048, 0x03FF),
              "Data nad adresou 03FF (az do 07FF) se pri velikosti cipu 1 KB neprogramuji ani "
              "neukladaji; pro vsechna data zadejte /2KB.");
    EXPECT_EQ(app::DataAboveChipLine(0x3001, 0x07FF).substr(0, 35),
              "Data nad adresou 07FF (az do 3000) ");
    EXPECT_NE(app::DataAboveChipLine(0x3001, 0x07FF).find("zadejte /16KB."), std::string::npos);
    EXPECT_EQ(app::DataAboveChipLine(1024, 0x03FF), "");
    EXPECT_EQ(app::DataAboveChipLine(0, 0x03FF), "");
    EXPECT_EQ(app::DataAboveChipBoxText(2048, 0x03FF),
              "\x03"
              "Data nad adresou 03FF (az do 07FF)\r\x03se pri velikosti cipu 1 KB\r"
              "\x03neprogramuji ani neukladaji.");
    EXPECT_EQ(app::DataAboveChipBoxText(1024, 0x03FF), "");
}

TEST(LoadNotes, DataEndIsAfterTheHighestByteThatIsNotErased) {
    data::Image image;
    image.fill(0xFF);
    EXPECT_EQ(app::DataEndOf(image), 0u);
    image[0x5FF] = 0x00;
    EXPECT_EQ(app::DataEndOf(image), 0x600u);
    image[image.size() - 1] = 0x7F;
    EXPECT_EQ(app::DataEndOf(image), image.size());
}

TEST(LoadNotes, EveryHexRefusalHasItsOwnTextThatFitsTheErrorBox) {
    using data::HexFault;
    const HexFault faults[] = {HexFault::LineTooLong, HexFault::NoColon,     HexFault::BadDigit,
                               HexFault::Incomplete,  HexFault::BadChecksum, HexFault::UnknownType,
                               HexFault::BadLength,   HexFault::BaseAddress, HexFault::BeyondImage};
    std::set<std::string> texts;
    for (const HexFault fault : faults) {
        const data::HexLoadReport report{.Fault = fault, .LineNumber = 1234, .Address = 0x3FF8};
        const std::string box = app::HexRefusalText(report);
        SCOPED_TRACE(box);
        EXPECT_EQ(box.rfind("Radek 1234", 0), 0u);
        EXPECT_EQ(app::HexRefusalText(report, "X.HEX"), "X.HEX, r" + box.substr(1));
        texts.insert(box);
        // The box shows the result's own line above it.
        const auto rows = tv::StaticText::Layout(
            app::BoxText({"Data v souboru nejsou platna.", box}), kBoxTextWidth);
        EXPECT_LE(rows.size(), kBoxTextRows);
    }
    EXPECT_EQ(texts.size(), std::size(faults));
    EXPECT_EQ(app::HexRefusalText(
                  {.Fault = HexFault::BeyondImage, .LineNumber = 2, .Address = 0x3FF8}, "TOP.HEX"),
              "TOP.HEX, radek 2 (adresa 3FF8): data zaznamu lezi za 16 KB, ktere programator "
              "pojme.");
}

} // namespace
