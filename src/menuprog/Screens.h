#pragma once
// The small screen routines the operations share: the full-screen clear, the choice prompt and
// the two file-name prompts.
#include "menuprog/MenuState.h"
#include "pc/crt/Crt.h"

namespace menuprog {

class Screens {
public:
    Screens(pc::Crt& screen, MenuState& state) : screen_(screen), state_(state) {}

    void ClearFullScreen();
    char AskChoice();
    void AskBurnFileName();
    void AskDumpFileName();

private:
    pc::Crt& screen_;
    MenuState& state_;
};

} // namespace menuprog
