// Contrast ratios, the 256-colour palette and the terminfo entry's colours.
#include "pc/screen/ColourContrast.h"

#include "pc/screen/Terminfo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using pc::Rgb;

TEST(ColourContrast, RatiosAsWcagGivesThem) {
    struct Case {
        Rgb first;
        Rgb second;
        double ratio;
    };
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00}, 21.0},
        {{0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, 21.0},
        {{0xFF, 0xFF, 0xFF}, {0xAA, 0xAA, 0xAA}, 2.32}, // white on the VGA's light grey
        {{0xFF, 0xFF, 0xFF}, {0xE5, 0xE5, 0xE5}, 1.26}, // ... on xterm's
        {{0x00, 0x00, 0x00}, {0x00, 0xCD, 0xCD}, 10.61},
        {{0x77, 0x77, 0x77}, {0x77, 0x77, 0x77}, 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(pc::ContrastRatio(c.first, c.second), c.ratio, 0.01);
    }
    EXPECT_DOUBLE_EQ(pc::LeastContrastKept(2.32), 0.9 * 2.32);
    EXPECT_DOUBLE_EQ(pc::LeastContrastKept(21.0), 3.0);
}

TEST(ColourContrast, ThePcColoursNearestEntriesOfThe256) {
    struct Case {
        Rgb colour;
        int entry;
    };
    const Case cases[] = {
        {{0xAA, 0xAA, 0xAA}, 248}, // grey #A8A8A8, nearer than the cube's #AFAFAF
        {{0x55, 0x55, 0x55}, 240}, {{0x00, 0x00, 0x00}, 16},  {{0xFF, 0xFF, 0xFF}, 231},
        {{0x00, 0x00, 0xAA}, 19},  {{0xAA, 0x55, 0x00}, 130}, {{0x55, 0xFF, 0xFF}, 87},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::Nearest256(c.colour), c.entry);
    }
    EXPECT_EQ(pc::Palette256Colour(16 + 36 * 3 + 6 * 1), (Rgb{175, 95, 0}));
    EXPECT_EQ(pc::Palette256Colour(255), (Rgb{238, 238, 238}));
    EXPECT_EQ(pc::Palette256Colour(7), (Rgb{0xE5, 0xE5, 0xE5}));
}

// A compiled entry with the numbers cols, it, lines, ... and colors at index 13.
std::string CompiledEntry(bool wideNumbers, int colours, std::size_t numbers = 14,
                          std::size_t names = 6, std::size_t booleans = 3) {
    std::string bytes;
    const auto put16 = [&bytes](int v) {
        bytes += static_cast<char>(v & 0xFF);
        bytes += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(wideNumbers ? 01036 : 0432);
    put16(static_cast<int>(names));
    put16(static_cast<int>(booleans));
    put16(static_cast<int>(numbers));
    put16(0);
    put16(0);
    bytes += std::string(names - 1, 't') + '\0';
    bytes += std::string(booleans, '\1');
    if ((names + booleans) % 2 != 0) {
        bytes += '\0';
    }
    for (std::size_t i = 0; i < numbers; ++i) {
        const int value = i == 13 ? colours : (i == 0 ? 80 : -1);
        put16(value);
        if (wideNumbers) {
            put16(value < 0 ? -1 : value >> 16);
        }
    }
    return bytes;
}

TEST(Terminfo, ColoursFromTheCompiledEntry) {
    struct Case {
        const char* what;
        std::string bytes;
        int colours;
    };
    const Case cases[] = {
        {"16-bit numbers", CompiledEntry(false, 256), 256},
        {"32-bit numbers", CompiledEntry(true, 0x1000000), 0x1000000},
        {"padded to an even byte", CompiledEntry(false, 8, 14, 6, 4), 8},
        {"colors absent", CompiledEntry(false, -1), 0},
        {"too few numbers", CompiledEntry(false, 256, 13), 0},
        {"cut short", CompiledEntry(false, 256).substr(0, 30), 0},
        {"not an entry", std::string(40, 'x'), 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pc::ColoursOfCompiledEntry(c.bytes), c.colours) << c.what;
    }
}

TEST(Terminfo, EntryFoundInTheFoldersInOrder) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("terminfo-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "own" / "x");
    std::filesystem::create_directories(dir / "hex" / "78");
    std::ofstream(dir / "own" / "x" / "xterm-test", std::ios::binary) << CompiledEntry(false, 88);
    std::ofstream(dir / "hex" / "78" / "xterm-hex", std::ios::binary) << CompiledEntry(false, 256);
    const std::vector<std::string> folders = {(dir / "none").string(), (dir / "own").string(),
                                              (dir / "hex").string()};
    EXPECT_EQ(pc::TerminfoColours("xterm-test", folders), 88);
    EXPECT_EQ(pc::TerminfoColours("xterm-hex", folders), 256);
    EXPECT_EQ(pc::TerminfoColours("xterm-none", folders), 0);
    EXPECT_EQ(pc::TerminfoColours("../own/x/xterm-test", folders), 0) << "a name, not a path";
    std::filesystem::remove_all(dir);

    EXPECT_EQ(pc::TerminfoFolders("/ti", "/home/u", "/a::/b"),
              (std::vector<std::string>{"/ti", "/home/u/.terminfo", "/a", "/etc/terminfo",
                                        "/lib/terminfo", "/usr/share/terminfo", "/b",
                                        "/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
    EXPECT_EQ(pc::TerminfoFolders(nullptr, nullptr, nullptr),
              (std::vector<std::string>{"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}));
}

} // namespace
