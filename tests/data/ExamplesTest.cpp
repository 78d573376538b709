// The bundled example: its binary holds exactly the bytes of its assembly listing, and its HEX
// file describes the same image.
#include "TempDir.h"
#include "data/HexFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

const std::string kExamples = CIPOVAR_EXAMPLES_DIR;

// The bytes of the listing: each line "AAAA  HH HH ...  source" puts its bytes at AAAA.
std::string ListingBytes(const std::string& file) {
    std::ifstream in(file);
    const std::regex line("^([0-9A-F]{4})  ((?:[0-9A-F]{2} )+)");
    std::string image;
    std::string text;
    while (std::getline(in, text)) {
        std::smatch match;
        if (!std::regex_search(text, match, line)) {
            continue;
        }
        const std::size_t address = std::stoul(match[1], nullptr, 16);
        EXPECT_EQ(address, image.size()) << "listing lines must follow each other: " << text;
        std::istringstream bytes(match[2]);
        std::string pair;
        while (bytes >> pair) {
            image += static_cast<char>(std::stoul(pair, nullptr, 16));
        }
    }
    return image;
}

TEST(BlinkExample, BinaryMatchesTheListingAndTheHexFile) {
    const std::string listing = ListingBytes(kExamples + "/blink.asm");
    ASSERT_EQ(listing.size(), 16u);
    const std::string binary = testing_files::ReadAll(kExamples + "/blink.bin");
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
