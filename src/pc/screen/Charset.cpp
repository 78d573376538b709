#include "pc/screen/Charset.h"

#include "pc/screen/CellBuffer.h"

#include <cstdlib>

namespace pc {

namespace {

struct Mapping {
    char32_t glyph;
    char character;
};

// Glyphs the DEC special graphics set holds, or holds something close to: every box-drawing
// glyph of code page 437 by the lines it joins (double lines become single), the shades, and
// the few symbols of the set.
constexpr Mapping kLineDrawing[] = {
    {U'\u2500', 'q'}, {U'\u2501', 'q'}, {U'\u2502', 'x'}, {U'\u2503', 'x'}, {U'\u250C', 'l'},
    {U'\u2510', 'k'}, {U'\u2514', 'm'}, {U'\u2518', 'j'}, {U'\u251C', 't'}, {U'\u2524', 'u'},
    {U'\u252C', 'w'}, {U'\u2534', 'v'}, {U'\u253C', 'n'}, {U'\u2550', 'q'}, {U'\u2551', 'x'},
    {U'\u2552', 'l'}, {U'\u2553', 'l'}, {U'\u2554', 'l'}, {U'\u2555', 'k'}, {U'\u2556', 'k'},
    {U'\u2557', 'k'}, {U'\u2558', 'm'}, {U'\u2559', 'm'}, {U'\u255A', 'm'}, {U'\u255B', 'j'},
    {U'\u255C', 'j'}, {U'\u255D', 'j'}, {U'\u255E', 't'}, {U'\u255F', 't'}, {U'\u2560', 't'},
    {U'\u2561', 'u'}, {U'\u2562', 'u'}, {U'\u2563', 'u'}, {U'\u2564', 'w'}, {U'\u2565', 'w'},
    {U'\u2566', 'w'}, {U'\u2567', 'v'}, {U'\u2568', 'v'}, {U'\u2569', 'v'}, {U'\u256A', 'n'},
    {U'\u256B', 'n'}, {U'\u256C', 'n'}, {U'\u256D', 'l'}, {U'\u256E', 'k'}, {U'\u256F', 'j'},
    {U'\u2570', 'm'}, {U'\u2591', 'a'}, {U'\u2592', 'a'}, {U'\u2593', 'a'}, {U'\u25C6', '`'},
    {U'\u2666', '`'}, {U'\u00B0', 'f'}, {U'\u00B1', 'g'}, {U'\u2264', 'y'}, {U'\u2265', 'z'},
    {U'\u03C0', '{'}, {U'\u2260', '|'}, {U'\u00A3', '}'}, {U'\u00B7', '~'}, {U'\u2022', '~'},
    {U'\u2219', '~'},
};

// The rest of code page 437's symbols and a few common punctuation marks, as ASCII.
constexpr Mapping kSymbols[] = {
    {U'\u00A0', ' '},
    {U'\u2190', '<'},
    {U'\u2192', '>'},
    {U'\u2191', '^'},
    {U'\u2193', 'v'},
    {U'\u2194', '-'},
    {U'\u2195', '|'},
    {U'\u21A8', '|'},
    {U'\u25BA', '>'},
    {U'\u25C4', '<'},
    {U'\u25B2', '^'},
    {U'\u25BC', 'v'},
    {U'\u25A0', '#'},
    {U'\u2588', '#'},
    // Half blocks draw shadows and edges: no character is nearer than a blank.
    {U'\u2584', ' '},
    {U'\u2580', ' '},
    {U'\u258C', ' '},
    {U'\u2590', ' '},
    {U'\u25D8', '#'},
    {U'\u25D9', '#'},
    {U'\u25CB', 'o'},
    {U'\u263A', 'o'},
    {U'\u263B', 'o'},
    {U'\u2665', '*'},
    {U'\u2663', '*'},
    {U'\u2660', '*'},
    {U'\u263C', '*'},
    {U'\u2642', 'o'},
    {U'\u2640', 'o'},
    {U'\u266A', 'd'},
    {U'\u266B', 'd'},
    {U'\u203C', '!'},
    {U'\u25AC', '-'},
    {U'\u221F', 'L'},
    {U'\u2302', '^'},
    {U'\u20A7', 'P'},
    {U'\u0192', 'f'},
    {U'\u2310', '-'},
    {U'\u03B1', 'a'},
    {U'\u0393', 'G'},
    {U'\u03A3', 'E'},
    {U'\u03C3', 's'},
    {U'\u03C4', 't'},
    {U'\u03A6', 'O'},
    {U'\u0398', 'O'},
    {U'\u03A9', 'O'},
    {U'\u03B4', 'd'},
    {U'\u221E', '8'},
    {U'\u03C6', 'o'},
    {U'\u03B5', 'e'},
    {U'\u2229', 'n'},
    {U'\u2261', '='},
    {U'\u2320', '|'},
    {U'\u2321', '|'},
    {U'\u2248', '~'},
    {U'\u221A', 'v'},
    {U'\u207F', 'n'},
    {U'\u2013', '-'},
    {U'\u2014', '-'},
    {U'\u2018', '\''},
    {U'\u2019', '\''},
    {U'\u201C', '"'},
    {U'\u201D', '"'},
    // The framework's mark of a cut text: "~", which no name ends in by accident the way a
    // dot would look like an extension.
    {U'\u2026', '~'},
};

// Latin-1's signs (U+00A0-U+00BF) and letters (U+00C0-U+00FF), and the letters of Latin
// Extended-A (U+0100-U+017F, the Czech ones among them), each as the ASCII letter it is built
// on; the signs the special graphics hold are found before these are looked at.
constexpr std::string_view kLatin1Signs = " !cL*Y|S\"ca<--r-fg23'uP~,1o>????";
constexpr std::string_view kLatin1Letters =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
constexpr std::string_view kLatinExtendedA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiIiJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRr"
    "SsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(kLatin1Signs.size() == 0x20 && kLatin1Letters.size() == 0x40 &&
              kLatinExtendedA.size() == 0x80);

// The ASCII a line drawing character stands for in plain text.
char LineDrawingAsText(char lineDrawing) {
    switch (lineDrawing) {
    case 'q':
        return '-';
    case 'x':
        return '|';
    case 'a':
        return '#';
    case '`':
        return '*';
    case 'f':
        return 'o';
    case 'g':
        return '+';
    case 'y':
        return '<';
    case 'z':
        return '>';
    case '{':
        return 'p';
    case '|':
        return '#';
    case '}':
        return 'L';
    case '~':
        return '.';
    default:
        return '+'; // corners and crossings
    }
}

bool Set(const char* value) {
    return value != nullptr && value[0] != '\0';
}

} // namespace

TerminalCharset CharsetFromLocale(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* locale = Set(lcAll) ? lcAll : Set(lcCtype) ? lcCtype : Set(lang) ? lang : "C";
    // The codeset is written "UTF-8", "utf8" or "UTF8" after the dot (or alone, as macOS
    // sets LC_CTYPE).
    std::string folded;
    for (const char* c = locale; *c != '\0'; ++c) {
        if (*c != '-') {
            folded += static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
        }
    }
    return folded == "utf8" || folded.find(".utf8") != std::string::npos ? TerminalCharset::Utf8
                                                                         : TerminalCharset::Ascii;
}

TerminalCharset CharsetFromEnvironment() {
    return CharsetFromLocale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

std::string AsciiText(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const auto lead = static_cast<unsigned char>(utf8.front());
        if (lead < 0x80) {
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        const Utf8Step step = DecodeUtf8Step(utf8);
        if (step.status != Utf8Step::Status::Decoded) {
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        const AsciiGlyph ascii = NearestAscii(step.glyph);
        out += ascii.lineDrawing ? LineDrawingAsText(ascii.character) : ascii.character;
        utf8.remove_prefix(step.length);
    }
    return out;
}

AsciiGlyph NearestAscii(char32_t glyph) {
    if (glyph >= 0x20 && glyph < 0x7F) {
        return {static_cast<char>(glyph), false};
    }
    for (const Mapping& m : kLineDrawing) {
        if (m.glyph == glyph) {
            return {m.character, true};
        }
    }
    for (const Mapping& m : kSymbols) {
        if (m.glyph == glyph) {
            return {m.character, false};
        }
    }
    if (glyph >= 0xA0 && glyph < 0xC0) {
        return {kLatin1Signs[glyph - 0xA0], false};
    }
    if (glyph >= 0xC0 && glyph < 0x100) {
        return {kLatin1Letters[glyph - 0xC0], false};
    }
    if (glyph >= 0x100 && glyph < 0x180) {
        return {kLatinExtendedA[glyph - 0x100], false};
    }
    return {'?', false};
}

} // namespace pc
