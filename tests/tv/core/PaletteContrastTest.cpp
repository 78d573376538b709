// Every entry of the three standard palettes, as a terminal shows it, against how a VGA shows
// it: no pair may read less clearly than there (by more than a tenth), and a pair the VGA
// shows at more than 3:1 keeps at least 3:1. The terminal is xterm as it comes: its default
// sixteen colours, its 256-colour palette, black text on white where no colour is set.
#include "pc/screen/ColourContrast.h"
#include "pc/screen/FrameEncoder.h"
#include "tv/Palette.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pc::Rgb;

struct Shown {
    Rgb foreground;
    Rgb background;
};

// The colours a cell takes after an attribute's SGR sequence on xterm's defaults.
Shown ShownAfter(const std::string& sequence) {
    const Rgb defaultForeground{0, 0, 0};
    const Rgb defaultBackground{0xFF, 0xFF, 0xFF};
    EXPECT_EQ(sequence.substr(0, 2), "\x1b[");
    EXPECT_EQ(sequence.back(), 'm');
    std::vector<int> p;
    std::string number;
    for (const char c : sequence.substr(2)) {
        if (c >= '0' && c <= '9') {
            number += c;
        } else {
            p.push_back(number.empty() ? 0 : std::stoi(number));
            number.clear();
        }
    }
    Rgb foreground = defaultForeground;
    Rgb background = defaultBackground;
    bool reverse = false;
    bool hidden = false;
    const auto& ansi = pc::XtermDefaultColours();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const int v = p[i];
        if (v == 0) {
            foreground = defaultForeground;
            background = defaultBackground;
            reverse = hidden = false;
        } else if (v == 7) {
            reverse = true;
        } else if (v == 8) {
            hidden = true;
        } else if (v >= 30 && v <= 37) {
            foreground = ansi[static_cast<std::size_t>(v - 30)];
        } else if (v >= 90 && v <= 97) {
            foreground = ansi[static_cast<std::size_t>(v - 90 + 8)];
        } else if (v >= 40 && v <= 47) {
            background = ansi[static_cast<std::size_t>(v - 40)];
        } else if (v >= 100 && v <= 107) {
            background = ansi[static_cast<std::size_t>(v - 100 + 8)];
        } else if ((v == 38 || v == 48) && i + 1 < p.size()) {
            Rgb colour{};
            if (p[i + 1] == 5 && i + 2 < p.size()) {
                colour = pc::Palette256Colour(p[i + 2]);
                i += 2;
            } else if (p[i + 1] == 2 && i + 4 < p.size()) {
                colour =
                    Rgb{static_cast<std::uint8_t>(p[i + 2]), static_cast<std::uint8_t>(p[i + 3]),
                        static_cast<std::uint8_t>(p[i + 4])};
                i += 4;
            } else {
                ADD_FAILURE() << "colour without its value";
            }
            (v == 38 ? foreground : background) = colour;
        } else if (v != 1 && v != 4 && v != 5) {
            ADD_FAILURE() << "unexpected code " << v;
        }
    }
    if (reverse) {
        std::swap(foreground, background);
    }
    if (hidden) {
        foreground = background;
    }
    return {foreground, background};
}

double ContrastOf(pc::ColourMode mode, pc::ScreenLook look, std::uint8_t attr) {
    pc::FrameEncoder encoder(mode);
    encoder.SetLook(look);
    const Shown shown = ShownAfter(encoder.AttributeSequence(attr));
    return pc::ContrastRatio(shown.foreground, shown.background);
}

struct PaletteCase {
    const char* name;
    tv::PaletteKind kind;
    pc::ScreenLook look;
};

class PaletteContrast : public testing::TestWithParam<PaletteCase> {};

TEST_P(PaletteContrast, EveryEntryKeepsTheVgaContrastOnSixteenAnd256Colours) {
    const PaletteCase& c = GetParam();
    const tv::PaletteEntries& entries = tv::StandardPalette(c.kind);
    for (const pc::ColourMode mode : {pc::ColourMode::Ansi16, pc::ColourMode::Ansi256}) {
        for (std::size_t entry = 0; entry < entries.size(); ++entry) {
            // The VGA: the PC's exact colours.
            const double vga = ContrastOf(pc::ColourMode::TrueColour, c.look, entries[entry]);
            const double shown = ContrastOf(mode, c.look, entries[entry]);
            EXPECT_GE(shown + 1e-9, pc::LeastContrastKept(vga))
                << (mode == pc::ColourMode::Ansi16 ? "16 colours" : "256 colours") << ", entry "
                << entry + 1 << " (attribute 0x" << std::hex << int{entries[entry]} << std::dec
                << "): VGA " << vga << ":1, shown " << shown << ":1";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    StandardPalettes, PaletteContrast,
    testing::Values(
        PaletteCase{"colour", tv::PaletteKind::Colour, pc::ScreenLook::Colour},
        PaletteCase{"blackAndWhite", tv::PaletteKind::BlackWhite, pc::ScreenLook::Greys},
        PaletteCase{"monochrome", tv::PaletteKind::Monochrome, pc::ScreenLook::Monochrome}),
    [](const testing::TestParamInfo<PaletteCase>& param) { return std::string(param.param.name); });

// The same holds for any pair a user can choose in the colour dialog (of greys in the
// black-and-white look), always on the attribute's own background: that is the paper of whole areas
// (a dialog's paper and its frame are one attribute), which must not change colour under a title.
TEST(PaletteContrast, EveryPairOfColoursKeepsItsContrastOnItsOwnBackground) {
    for (const pc::ScreenLook look : {pc::ScreenLook::Colour, pc::ScreenLook::Greys}) {
        for (int attr = 0; attr < 128; ++attr) {
            const int foreground = attr & 0x0F;
            const int background = attr >> 4;
            if (look == pc::ScreenLook::Greys &&
                (((foreground & 0x07) != 0 && (foreground & 0x07) != 7) ||
                 (background != 0 && background != 7))) {
                continue; // the black-and-white look has four greys: black, the two, white
            }
            const double onVga =
                ContrastOf(pc::ColourMode::TrueColour, look, static_cast<std::uint8_t>(attr));
            pc::FrameEncoder encoder(pc::ColourMode::Ansi16);
            encoder.SetLook(look);
            const Shown shown =
                ShownAfter(encoder.AttributeSequence(static_cast<std::uint8_t>(attr)));
            EXPECT_GE(pc::ContrastRatio(shown.foreground, shown.background) + 1e-9,
                      pc::LeastContrastKept(onVga))
                << "attribute 0x" << std::hex << attr;
            if (look == pc::ScreenLook::Colour) {
                EXPECT_EQ(
                    shown.background,
                    pc::XtermDefaultColours()[static_cast<std::size_t>(pc::AnsiOfPc(attr >> 4))])
                    << "attribute 0x" << std::hex << attr;
            } else {
                EXPECT_EQ(shown.foreground[0], shown.foreground[2]) << "greys only";
                EXPECT_EQ(shown.background[0], shown.background[2]) << "greys only";
            }
        }
    }
}

// What colours tell apart on the VGA stays apart: a dialog's normal, default, focused and
// disabled button, and its normal, focused and hot-letter texts of labels and check boxes.
TEST(PaletteContrast, TheColourPaletteKeepsItsControlsApart) {
    struct Group {
        const char* what;
        std::vector<int> entries; // of the gray dialog; blue and cyan ones follow at +32, +64
    };
    const Group groups[] = {
        {"buttons: normal, default, focused, disabled", {41, 42, 43, 44}},
        {"button texts and the hot letter", {41, 45}},
        {"labels: normal, focused, hot letter", {38, 39, 40}},
        {"check boxes: normal, focused, hot letter", {47, 48, 49}},
        {"paper and frame against static text", {33, 37}},
    };
    const tv::PaletteEntries& entries = tv::StandardPalette(tv::PaletteKind::Colour);
    for (const pc::ColourMode mode : {pc::ColourMode::Ansi16, pc::ColourMode::Ansi256}) {
        for (const int dialog : {0, 32, 64}) {
            for (const Group& group : groups) {
                std::vector<std::string> shown;
                for (const int entry : group.entries) {
                    shown.push_back(pc::FrameEncoder(mode).AttributeSequence(
                        entries[static_cast<std::size_t>(entry + dialog - 1)]));
                }
                for (std::size_t i = 0; i < shown.size(); ++i) {
                    for (std::size_t j = i + 1; j < shown.size(); ++j) {
                        const auto& a =
                            entries[static_cast<std::size_t>(group.entries[i] + dialog - 1)];
                        const auto& b =
                            entries[static_cast<std::size_t>(group.entries[j] + dialog - 1)];
                        if (a != b) {
                            EXPECT_NE(shown[i], shown[j])
                                << group.what << ", dialog entries from " << 32 + dialog
                                << (mode == pc::ColourMode::Ansi16 ? ", 16 colours" : ", 256");
                        }
                    }
                }
            }
        }
    }
}

} // namespace
