#pragma once
// The PC key codes the framework's views react to, and the Alt+letter codes of hot letters.
#include "pc/screen/KeyCodes.h"

#include <cstdint>

namespace tv {

// The key codes are the platform's; the framework names them as its own (tv::kbEsc).
using namespace pc::keys;

// The code of Alt with a letter or digit (Alt+D 0x2000); 0 for other characters.
std::uint16_t AltKeyOf(char32_t letter);
// The lower-case letter or digit whose Alt code this is; 0 when it is none.
char32_t LetterOfAltKey(std::uint16_t keyCode);

} // namespace tv
