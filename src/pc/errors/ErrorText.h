#pragma once
// The system's error numbers (errno) as the programs tell them to the user: Czech, without
// diacritics, like every other text on their screens. The C library's own texts are English
// (or, in a Czech locale, Czech with diacritics in the locale's encoding).
#include <string>

namespace pc {

// The error's text, for example "pristup odepren" for EACCES; a number the table does not
// know as "systemova chyba <n>".
std::string ErrorText(int error);

} // namespace pc
