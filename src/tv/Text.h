#pragma once
// Texts are UTF-8 in the API and one cell per code point on the screen. A letter between
// tildes is a hot letter ("~S~oubor"); character 3 at the start of a line centres it and
// character 13 breaks a line in static texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace tv {

std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
// Cells the text takes on the screen.
int TextWidth(std::string_view text);
// Cells the text takes with its tildes removed.
int HotTextWidth(std::string_view text);
// The text without its tildes.
std::string StripTildes(std::string_view text);
// The hot letter in lower case (ASCII letters folded), 0 when the text has none.
char32_t HotLetter(std::string_view text);
char32_t FoldCase(char32_t c);

// The mark that ends a text cut to fit its room: an ellipsis, which a terminal without it
// shows as "~".
inline constexpr char32_t kCutMark = U'\u2026';
// text in at most width cells: a longer one keeps its first width - 1 characters and the mark.
std::string CutToWidth(std::string_view text, int width);
// The same keeping the end: the mark, then the last width - 1 characters (for paths, whose
// end names the file).
std::string CutFromLeft(std::string_view text, int width);

} // namespace tv
