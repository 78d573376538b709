// The bundled example: its binary holds exactly the bytes of its assembly listing, and its HEX
// file describes the same image.
#include "data/HexFile.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

const std::string kExamples = CIPOVAR_EXAMPLES_DIR;

bool IsHexDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

// The bytes of the listing: each line "AAAA  HH HH ...  source" puts its bytes at AAAA.
std::string ListingBytes(const std::string& file) {
    std::ifstream in(file);
    std::string image;
    std::string text;
    while (std::getline(in, text)) {
        if (text.size() < 8 || !IsHexDigits(text.substr(0, 4)) || text.substr(4, 2) != "  ") {
            continue;
        }
        const std::size_t address = std::stoul(text.substr(0, 4), nullptr, 16);
        EXPECT_EQ(address, image.size()) << "listing lines must follow each other: " << text;
        // Byte pairs, each followed by one blank; two blanks end them.
        for (std::size_t at = 6; at + 2 <= text.size() && IsHexDigits(text.substr(at, 2)) &&
                                 (at + 2 == text.size() || text[at + 2] == ' ');
             at += 3) {
            image += static_cast<char>(std::stoul(text.substr(at, 2), nullptr, 16));
        }
    }
    return image;
}

TEST(BlinkExample, BinaryMatchesTheListingAndTheHexFile) {
    const std::string listing = ListingBytes(kExamples + "/blink.asm");
    ASSERT_EQ(listing.size(), 16u);
    const std::string binary = test_support::ReadAll(kExamples + "/blink.bin");
    EXPECT_EQ(binary, listing);

    data::Image image;
    image.fill(0);
    ASSERT_EQ(+data::LoadHexFile(kExamples + "/blink.hex", image), +data::kHexLoaded);
    for (std::size_t a = 0; a < image.size(); ++a) {
        const std::uint8_t expected =
            a < binary.size() ? static_cast<std::uint8_t>(binary[a]) : 0xFF;
        ASSERT_EQ(image[a], expected) << a;
    }
}

} // namespace
