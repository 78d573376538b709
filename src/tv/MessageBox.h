#pragma once
// Message boxes: 40 columns by 9 rows centred in the desktop, or in a rectangle of the
// desktop. The kind gives the title ("Varovani", "Chyba", "Informace", "Potvrd"); the buttons,
// in the order "~A~no" (cmYes), "~N~e" (cmNo), "O~K~" (cmOK), "~Z~rus" (cmCancel), are
// centred on the bottom line with the first one focused. Esc ends any box with cmCancel. Titles
// and buttons are shown in the language in force.
// The text follows the static-text rules (character 3 centres a line, 13 breaks it).
#include "tv/Geometry.h"

#include <cstdint>
#include <string_view>

namespace tv {

class Application;

enum class BoxKind { Warning, Error, Information, Confirmation };

namespace BoxButton {
inline constexpr unsigned Yes = 0x01;
inline constexpr unsigned No = 0x02;
inline constexpr unsigned OK = 0x04;
inline constexpr unsigned Cancel = 0x08;
} // namespace BoxButton

std::uint16_t MessageBox(Application& app, BoxKind kind, std::string_view text, unsigned buttons);
// The same in a rectangle given in the desktop's coordinates.
std::uint16_t MessageBoxRect(Application& app, const Rect& bounds, BoxKind kind,
                             std::string_view text, unsigned buttons);

} // namespace tv
