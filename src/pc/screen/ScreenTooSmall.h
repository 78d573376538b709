#pragma once
// What a screen smaller than the programs' layouts shows instead of clipped ones: one message,
// wrapped to the width and centred, on a blank screen.
#include "pc/language/Translate.h"
#include "pc/screen/CellBuffer.h"

#include <string>
#include <string_view>
#include <vector>

namespace pc {

// Both programs lay their screens out for 80 by 25 and fit them into at least this many
// columns and rows.
inline constexpr int kLayoutColumns = 80;
inline constexpr int kLayoutRows = 24;

// The message in Czech; the screen shows it in the current language.
inline constexpr const char* kScreenTooSmallText =
    TrMark("Okno terminalu je mensi nez 80 x 24 znaku; zvetsete jej.");

// True when the buffer is smaller than the layouts need.
bool ScreenTooSmall(const CellBuffer& buffer);

// The text in lines of at most width characters, broken at blanks; a word longer than the
// width is broken where the width ends.
std::vector<std::string> WrapText(std::string_view text, int width);

// Fills the buffer with blanks and the message: its lines centred, the block in the middle
// (from the top when there are more lines than rows).
void DrawScreenTooSmall(CellBuffer& buffer);

} // namespace pc
