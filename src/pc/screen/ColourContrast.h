#pragma once
// How far apart two colours read, and how the PC's sixteen text colours are shown where a
// terminal has fewer or other colours than a VGA: the nearest entries of a 256-colour palette,
// or, with only the sixteen ANSI colours, a choice of text colour per background that keeps
// every pair about as readable as the VGA shows it.
#include "pc/screen/Screen.h"

#include <array>
#include <cstdint>

namespace pc {

using Rgb = std::array<std::uint8_t, 3>;

// WCAG 2's relative luminance (0 black to 1 white) and contrast ratio (1:1 to 21:1).
double RelativeLuminance(const Rgb& colour);
double ContrastRatio(const Rgb& first, const Rgb& second);
// The least contrast a pair may lose its VGA contrast `vga` to: 90 % of it, and never more
// than 3:1 (the least that reads well) for a pair the VGA shows more clearly than that.
double LeastContrastKept(double vga);

// The sixteen colours of an ANSI terminal, in its own order (0 black, 1 red, ... 15 white).
using AnsiColours = std::array<Rgb, 16>;
// xterm's default sixteen colours: what a terminal shows where nobody has chosen others.
const AnsiColours& XtermDefaultColours();
// The ANSI colour number of a PC colour (the PC counts blue first, ANSI red first).
int AnsiOfPc(int pcColour);

// The colour of an entry of the 256-colour palette: 16-231 the 6x6x6 cube, 232-255 the greys
// (entries 0-15 are the sixteen above).
Rgb Palette256Colour(int entry);
// The entry of 16-255 nearest to a colour. The first sixteen are left out: terminals let users
// choose those, the cube and the greys keep their colours.
int Nearest256(const Rgb& colour);

// One foreground and background as ANSI colour numbers (0-15; 8-15 the bright ones, as
// backgrounds too).
struct AnsiPair {
    std::uint8_t foreground = 0;
    std::uint8_t background = 0;
    bool operator==(const AnsiPair&) const = default;
};
// The pair to show for each text attribute's colours (index: the attribute's low seven bits,
// foreground and background). The background is always the attribute's own ANSI colour: it
// is the paper of whole areas (a dialog's paper and its frame share one attribute). A text
// whose own colour keeps its contrast on the VGA there (LeastContrastKept) is shown in it; any
// other in the nearest colour (CIE L*a*b*) that does, keeping clear of the colours other texts
// show in on that paper, so that a title or a focused item does not turn into plain text.
// greysOnly: only the terminal's greys, for the black-and-white look.
using AnsiColourMap = std::array<AnsiPair, 128>;
AnsiColourMap ContrastKeepingMap(const TextColours& vga, const AnsiColours& terminal,
                                 bool greysOnly = false);

} // namespace pc
