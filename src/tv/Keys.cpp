#include "tv/Keys.h"

#include "pc/screen/InputEvent.h"
#include "tv/Text.h"

namespace tv {

std::uint16_t AltKeyOf(char32_t letter) {
    letter = FoldCase(letter);
    if ((letter >= U'a' && letter <= U'z') || (letter >= U'0' && letter <= U'9')) {
        return pc::KeyCodeForCharacter(letter, pc::kAlt);
    }
    return 0;
}

char32_t LetterOfAltKey(std::uint16_t keyCode) {
    const char32_t letter = pc::AltKeyCharacter(keyCode, pc::kAlt);
    return (letter >= U'a' && letter <= U'z') || (letter >= U'0' && letter <= U'9') ? letter : 0;
}

} // namespace tv
