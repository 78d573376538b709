#pragma once
// The system's error numbers (errno) as the programs tell them to the user, in the programs'
// language: Czech without diacritics, like every other text on their screens, or English. The
// C library's own texts depend on the locales installed (and are Czech with diacritics in the
// locale's encoding where a Czech one is), so they would not match the rest of a message.
#include <string>

namespace pc {

// The error's text, for example "pristup odepren" for EACCES ("permission denied" in English);
// a number the table does not know as "systemova chyba <n>" ("system error <n>").
std::string ErrorText(int error);

} // namespace pc
