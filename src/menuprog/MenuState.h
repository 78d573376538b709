#pragma once
// What the menu program keeps for the whole run besides the board: the two file names, the
// name of the selected port and the last key read by the menu or the start-up screens.
#include "menuprog/Texts.h"

#include <string>

namespace menuprog {

struct MenuState {
    std::string BurnFileName{kNoFileName};
    std::string DumpFileName{kNoFileName};
    std::string PortName = "278H";
    char LastKey = 0;
};

} // namespace menuprog
