#include "pc/screen/ColourContrast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace pc {

namespace {

double Linear(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// CIE L*a*b* under D65, where equal distances look about equally different.
std::array<double, 3> Lab(const Rgb& colour) {
    const double r = Linear(colour[0]);
    const double g = Linear(colour[1]);
    const double b = Linear(colour[2]);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Difference(const Rgb& first, const Rgb& second) {
    const auto a = Lab(first);
    const auto b = Lab(second);
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// What it costs, in L*a*b* distance, to show a text in a colour another text already shows
// in on the same background (a plain black one, a red one, another normal one, a bright one,
// or one that had to be replaced too).
constexpr double kTakesBlack = 300;
constexpr double kTakesRed = 200;
constexpr double kTakesNormal = 150;
constexpr double kTakesBright = 40;
constexpr double kTakesReplaced = 120;

bool Grey(const Rgb& colour) {
    return colour[0] == colour[1] && colour[1] == colour[2];
}

} // namespace

double RelativeLuminance(const Rgb& colour) {
    return 0.2126 * Linear(colour[0]) + 0.7152 * Linear(colour[1]) + 0.0722 * Linear(colour[2]);
}

double ContrastRatio(const Rgb& first, const Rgb& second) {
    const double a = RelativeLuminance(first);
    const double b = RelativeLuminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

double LeastContrastKept(double vga) {
    return std::min(0.9 * vga, 3.0);
}

const AnsiColours& XtermDefaultColours() {
    static constexpr AnsiColours kColours = {{
        {0x00, 0x00, 0x00},
        {0xCD, 0x00, 0x00},
        {0x00, 0xCD, 0x00},
        {0xCD, 0xCD, 0x00},
        {0x00, 0x00, 0xEE},
        {0xCD, 0x00, 0xCD},
        {0x00, 0xCD, 0xCD},
        {0xE5, 0xE5, 0xE5},
        {0x7F, 0x7F, 0x7F},
        {0xFF, 0x00, 0x00},
        {0x00, 0xFF, 0x00},
        {0xFF, 0xFF, 0x00},
        {0x5C, 0x5C, 0xFF},
        {0xFF, 0x00, 0xFF},
        {0x00, 0xFF, 0xFF},
        {0xFF, 0xFF, 0xFF},
    }};
    return kColours;
}

int AnsiOfPc(int pcColour) {
    static constexpr std::array<int, 8> kAnsi = {0, 4, 2, 6, 1, 5, 3, 7};
    return kAnsi[static_cast<std::size_t>(pcColour & 0x07)] + ((pcColour & 0x08) != 0 ? 8 : 0);
}

Rgb Palette256Colour(int entry) {
    if (entry < 16) {
        return XtermDefaultColours()[static_cast<std::size_t>(std::max(entry, 0))];
    }
    if (entry >= 232) {
        const auto level = static_cast<std::uint8_t>(8 + 10 * (std::min(entry, 255) - 232));
        return {level, level, level};
    }
    const int cube = entry - 16;
    const auto level = [](int step) {
        return static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(step)]);
    };
    return {level(cube / 36), level(cube / 6 % 6), level(cube % 6)};
}

int Nearest256(const Rgb& colour) {
    int nearest = 16;
    double best = std::numeric_limits<double>::max();
    for (int entry = 16; entry < 256; ++entry) {
        const double difference = Difference(colour, Palette256Colour(entry));
        if (difference < best) {
            best = difference;
            nearest = entry;
        }
    }
    return nearest;
}

AnsiColourMap ContrastKeepingMap(const TextColours& vga, const AnsiColours& terminal,
                                 bool greysOnly) {
    AnsiColourMap map{};
    const auto own = [](int colour) { return static_cast<std::uint8_t>(AnsiOfPc(colour)); };
    for (int background = 0; background < 8; ++background) {
        const std::uint8_t paper = own(background);
        const auto keeps = [&](std::uint8_t shown, int foreground) {
            const double onVga = ContrastRatio(vga[static_cast<std::size_t>(foreground)],
                                               vga[static_cast<std::size_t>(background)]);
            return ContrastRatio(terminal[shown], terminal[paper]) >= LeastContrastKept(onVga);
        };
        // Who shows in which colour already: a text that takes another's colour reads as that
        // other. Plain black is the commonest text, red that of the hot letters, the other
        // normal colours (dark grey the disabled one) come next, the bright ones least.
        std::array<double, 16> taken{};
        std::vector<int> replaced;
        for (int colour = 0; colour < 16; ++colour) {
            map[static_cast<std::size_t>(background << 4 | colour)] = {own(colour), paper};
            if (keeps(own(colour), colour)) {
                taken[own(colour)] = colour == 0   ? kTakesBlack
                                     : colour == 4 ? kTakesRed
                                     : colour <= 8 ? kTakesNormal
                                                   : kTakesBright;
            } else {
                replaced.push_back(colour);
            }
        }
        // One by one, the brightest texts first, in the order the text-mode palettes lean on
        // them: white (titles, the focus), bright cyan (the default button), yellow (hot
        // letters), bright green (frame marks); each colour a replacement takes costs the next
        // one more, so that what differs on the VGA stays apart as far as the colours go.
        static constexpr std::array<int, 16> kOrder = {15, 11, 14, 10, 13, 9, 12, 8,
                                                       7,  6,  5,  4,  3,  2, 1,  0};
        for (const int foreground : kOrder) {
            if (std::find(replaced.begin(), replaced.end(), foreground) == replaced.end()) {
                continue;
            }
            AnsiPair& pair = map[static_cast<std::size_t>(background << 4 | foreground)];
            double best = std::numeric_limits<double>::max();
            for (std::uint8_t shown = 0; shown < 16; ++shown) {
                if (!keeps(shown, foreground) || (greysOnly && !Grey(terminal[shown]))) {
                    continue;
                }
                const double cost =
                    Difference(terminal[shown], vga[static_cast<std::size_t>(foreground)]) +
                    taken[shown];
                if (cost < best) {
                    best = cost;
                    pair.foreground = shown;
                }
            }
            taken[pair.foreground] += kTakesReplaced;
        }
    }
    return map;
}

} // namespace pc
