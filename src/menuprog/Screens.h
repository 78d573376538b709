#pragma once
// The small screen routines the operations share: the full-screen clear, the choice prompt and
// the two file-name prompts.
#include "menuprog/MenuState.h"
#include "pc/crt/Crt.h"

namespace menuprog {

class Screens {
public:
    Screens(pc::Crt& screen, MenuState& state) : screen_(screen), state_(state) {}

    // Clears all the operations write on: every row but the bottom one, where the note about
    // the board stays.
    void ClearFullScreen();
    char AskChoice();
    void AskBurnFileName();
    void AskDumpFileName();

private:
    pc::Crt& screen_;
    MenuState& state_;
};

} // namespace menuprog
