#include "data/NumberText.h"

#include <gtest/gtest.h>

namespace {

struct DigitsCase {
    std::int32_t value;
    std::uint8_t width;
    const char* bin;
    const char* hex;
};

TEST(NumberText, DigitsArePaddedButNeverCut) {
    const DigitsCase cases[] = {
        {0x1E21, 4, "1111000100001", "1E21"},
        {5, 2, "101", "05"},
        {0x1E21, 2, "1111000100001", "1E21"},
        {0x1E, 8, "00011110", "0000001E"},
        {0, 0, "", ""},
        {0, 3, "000", "000"},
        {-7, 2, "00", "00"},
        {0x7FFFFFFF, 0, "1111111111111111111111111111111", "7FFFFFFF"},
        {0xABCDEF, 1, "101010111100110111101111", "ABCDEF"},
    };
    for (const DigitsCase& c : cases) {
        EXPECT_EQ(data::BinStr(c.value, c.width), c.bin) << c.value << " width " << +c.width;
        EXPECT_EQ(data::HexStr(c.value, c.width), c.hex) << c.value << " width " << +c.width;
    }
}

TEST(NumberText, HexValReadsEitherCaseAndFlagsOtherCharacters) {
    struct Case {
        const char* text;
        std::uint32_t value;
        bool error;
    };
    const Case cases[] = {
        {"1e21", 0x1E21, false},
        {"1E21", 0x1E21, false},
        {"", 0, false},
        {"12G4", 0x1204, true},
        {" 1", 0x01, true},
        {"-1", 0x01, true},
        {"aBcDeF09", 0xABCDEF09, false},
        {"123456789", 0x23456789, false}, // bits shifted out are lost
        {"0000000000FF", 0xFF, false},
    };
    for (const Case& c : cases) {
        bool error = !c.error;
        EXPECT_EQ(data::HexVal(c.text, error), c.value) << '"' << c.text << '"';
        EXPECT_EQ(error, c.error) << '"' << c.text << '"';
    }
}

} // namespace
