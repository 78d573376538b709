#pragma once
// The character set the terminal takes, as the locale tells it, and what a terminal whose set
// is not UTF-8 can show of a glyph: line drawing through the terminal's alternate character
// set (the DEC special graphics that ESC ( 0 selects into G0, as curses draws its boxes),
// everything else as the nearest ASCII character.
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// UTF-8, or (any other locale) ASCII with the terminal's line drawing set.
enum class TerminalCharset : std::uint8_t { Utf8, Ascii };

// The locale's character set as a C program would find it: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty decides; none means the C locale.
TerminalCharset CharsetFromLocale(const char* lcAll, const char* lcCtype, const char* lang);
// The same from the process's environment.
TerminalCharset CharsetFromEnvironment();

struct AsciiGlyph {
    char character = '?';
    bool lineDrawing = false; // the character is meant in the DEC special graphics set
};

AsciiGlyph NearestAscii(char32_t glyph);

// Whether a character means the same in the DEC special graphics set as in ASCII (the set
// replaces 0x5F-0x7E only), so it can be sent whichever of the two is selected.
inline bool SameInLineDrawing(char c) {
    return c >= 0x20 && c < 0x5F;
}

// Text for an ASCII terminal: every well-formed UTF-8 character outside ASCII as its nearest
// ASCII character (line drawing as ASCII too, as text has no alternate set); other bytes, which
// are in some other character set of the user's, as they are.
std::string AsciiText(std::string_view utf8);

} // namespace pc
