#pragma once
// TScreenModeDialog, "Mod obrazovky": the kind of screen ("Barevny", "Cernobily", "Laptop")
// and the small font ("43/50 radek"), shown as the mode now in force.
#include "tv/Cluster.h"
#include "tv/Dialog.h"

#include <cstdint>

namespace app {

class TScreenModeDialog : public tv::Dialog {
public:
    explicit TScreenModeDialog(std::uint16_t modeInForce);
    // The mode word the controls show now.
    std::uint16_t ChosenMode() const;

private:
    tv::RadioButtons* kind_;
    tv::CheckBoxes* font_;
};

} // namespace app
