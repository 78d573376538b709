// Draws the splash picture from a small drawing script and writes it as a C++ source file
// holding the picture block the program stores: width and height (16-bit little-endian), a
// 256-entry colour table of six-bit blue, green, red, then one colour index a pixel, row by row.
//
//   splashgen <script> <output.cpp>
//
// The script, one command a line ('#' starts a comment):
//   size W H                          the picture's size; must come first
//   colour I R G B                    colour-table entry I (0-255), six-bit red, green, blue
//   ramp I J R1 G1 B1 R2 G2 B2        entries I..J blended evenly from the first to the second
//   fill C                            every pixel colour C
//   vramp X Y W H I J                 a rectangle shaded top to bottom through entries I..J
//   rect X Y W H C                    a filled rectangle
//   frame X Y W H C                   a one-pixel outline
//   disc X Y R C                      a filled circle around (X, Y)
//   line X1 Y1 X2 Y2 T C              a line T pixels thick
//   text X Y S C TEXT...              capitals, digits and a few signs in a 5x7 font, S times
//   pins X Y N DX DY W H C            N rectangles W by H, each DX, DY from the one before
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::array<std::array<int, 3>, 256> colours{}; // red, green, blue, six bits each
    std::vector<std::uint8_t> pixels;

    void Put(int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(colour);
        }
    }
    void Rect(int x, int y, int w, int h, int colour) {
        for (int row = y; row < y + h; ++row) {
            for (int column = x; column < x + w; ++column) {
                Put(column, row, colour);
            }
        }
    }
};

// 5x7 glyphs, one string of 7 rows of 5 bits each ('#' set).
const std::map<char, std::array<const char*, 7>>& Font() {
    static const std::map<char, std::array<const char*, 7>> font = {
        {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
        {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
        {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
        {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
        {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
        {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
        {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
        {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
        {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
        {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
        {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
        {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
        {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
        {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
        {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
        {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
        {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
        {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
        {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
        {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
        {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
        {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
        {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
        {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
        {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
        {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
        {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
        {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
        {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
        {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
        {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
        {'+', {"     ", "  #  ", "  #  ", "#####", "  #  ", "  #  ", "     "}},
        {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
        {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    };
    return font;
}

bool Fail(int lineNumber, const std::string& message) {
    std::cerr << "splashgen: line " << lineNumber << ": " << message << '\n';
    return false;
}

bool Run(std::istream& script, Picture& picture) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(script, line)) {
        ++lineNumber;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string command;
        if (!(words >> command)) {
            continue;
        }
        std::vector<int> n;
        auto numbers = [&](std::size_t count) {
            n.assign(count, 0);
            for (int& value : n) {
                if (!(words >> value)) {
                    return false;
                }
            }
            return true;
        };
        if (command != "size" && picture.width == 0) {
            return Fail(lineNumber, "the size must come first");
        }
        if (command == "size" && numbers(2) && n[0] > 0 && n[1] > 0 && n[0] < 65536 &&
            n[1] < 65536) {
            picture.width = n[0];
            picture.height = n[1];
            picture.pixels.assign(static_cast<std::size_t>(n[0]) * n[1], 0);
        } else if (command == "colour" && numbers(4) && n[0] >= 0 && n[0] < 256) {
            picture.colours[static_cast<std::size_t>(n[0])] = {n[1] & 63, n[2] & 63, n[3] & 63};
        } else if (command == "ramp" && numbers(8) && n[0] >= 0 && n[1] < 256 && n[0] < n[1]) {
            for (int i = n[0]; i <= n[1]; ++i) {
                auto& entry = picture.colours[static_cast<std::size_t>(i)];
                for (std::size_t c = 0; c < 3; ++c) {
                    const int from = n[2 + c];
                    const int to = n[5 + c];
                    entry[c] = (from + (to - from) * (i - n[0]) / (n[1] - n[0])) & 63;
                }
            }
        } else if (command == "fill" && numbers(1)) {
            picture.Rect(0, 0, picture.width, picture.height, n[0]);
        } else if (command == "vramp" && numbers(6) && n[3] > 0) {
            for (int row = 0; row < n[3]; ++row) {
                picture.Rect(n[0], n[1] + row, n[2], 1, n[4] + (n[5] - n[4]) * row / n[3]);
            }
        } else if (command == "rect" && numbers(5)) {
            picture.Rect(n[0], n[1], n[2], n[3], n[4]);
        } else if (command == "frame" && numbers(5)) {
            picture.Rect(n[0], n[1], n[2], 1, n[4]);
            picture.Rect(n[0], n[1] + n[3] - 1, n[2], 1, n[4]);
            picture.Rect(n[0], n[1], 1, n[3], n[4]);
            picture.Rect(n[0] + n[2] - 1, n[1], 1, n[3], n[4]);
        } else if (command == "disc" && numbers(4)) {
            for (int dy = -n[2]; dy <= n[2]; ++dy) {
                for (int dx = -n[2]; dx <= n[2]; ++dx) {
                    if (dx * dx + dy * dy <= n[2] * n[2]) {
                        picture.Put(n[0] + dx, n[1] + dy, n[3]);
                    }
                }
            }
        } else if (command == "line" && numbers(6)) {
            const int steps = std::max({std::abs(n[2] - n[0]), std::abs(n[3] - n[1]), 1});
            for (int s = 0; s <= steps; ++s) {
                const int x = n[0] + (n[2] - n[0]) * s / steps;
                const int y = n[1] + (n[3] - n[1]) * s / steps;
                picture.Rect(x - n[4] / 2, y - n[4] / 2, n[4], n[4], n[5]);
            }
        } else if (command == "text" && numbers(4) && n[2] > 0) {
            std::string text;
            std::getline(words >> std::ws, text);
            int x = n[0];
            for (char letter : text) {
                const auto glyph = Font().find(letter);
                if (glyph == Font().end()) {
                    return Fail(lineNumber, std::string("no glyph for '") + letter + "'");
                }
                for (int row = 0; row < 7; ++row) {
                    for (int column = 0; column < 5; ++column) {
                        if (glyph->second[static_cast<std::size_t>(row)][column] == '#') {
                            picture.Rect(x + column * n[2], n[1] + row * n[2], n[2], n[2], n[3]);
                        }
                    }
                }
                x += 6 * n[2];
            }
        } else if (command == "pins" && numbers(8)) {
            for (int i = 0; i < n[2]; ++i) {
                picture.Rect(n[0] + i * n[3], n[1] + i * n[4], n[5], n[6], n[7]);
            }
        } else {
            return Fail(lineNumber, "cannot read \"" + line + "\"");
        }
    }
    return picture.width > 0 || Fail(lineNumber, "no size given");
}

void Write(std::ostream& out, const Picture& picture) {
    std::vector<std::uint8_t> block;
    for (int value : {picture.width, picture.height}) {
        block.push_back(static_cast<std::uint8_t>(value & 0xFF));
        block.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    for (const auto& colour : picture.colours) {
        block.push_back(static_cast<std::uint8_t>(colour[2])); // blue, green, red
        block.push_back(static_cast<std::uint8_t>(colour[1]));
        block.push_back(static_cast<std::uint8_t>(colour[0]));
    }
    block.insert(block.end(), picture.pixels.begin(), picture.pixels.end());
    out << "// Generated by tools/splashgen from tools/splashgen/splash.txt; edit that, not this.\n"
        << "#include \"app/SplashPicture.h\"\n\nnamespace app {\n\n"
        << "static_assert(kSplashPictureSize == " << block.size()
        << ", \"the picture's size is fixed\");\n\n"
        << "const std::array<std::uint8_t, kSplashPictureSize>& SplashPicture() {\n"
        << "    static constexpr std::array<std::uint8_t, kSplashPictureSize> kPicture = {\n";
    for (std::size_t i = 0; i < block.size(); ++i) {
        out << (i % 24 == 0 ? "        " : " ") << static_cast<int>(block[i]) << ',';
        if (i % 24 == 23 || i + 1 == block.size()) {
            out << '\n';
        }
    }
    out << "    };\n    return kPicture;\n}\n\n} // namespace app\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: splashgen <script> <output.cpp>\n";
        return 2;
    }
    std::ifstream script(argv[1]);
    if (!script) {
        std::cerr << "splashgen: cannot open " << argv[1] << '\n';
        return 1;
    }
    Picture picture;
    if (!Run(script, picture)) {
        return 1;
    }
    std::ofstream out(argv[2]);
    Write(out, picture);
    out.close();
    if (!out) {
        std::cerr << "splashgen: cannot write " << argv[2] << '\n';
        return 1;
    }
    return 0;
}
