#pragma once
// The About command's hidden picture: shown centred on a 640 by 480, 256-colour screen (VESA
// mode 101h) until a key or a mouse button; the key then reaches the application. Holds the
// VESA state of one showing: the mode-information block, whether the mode is available, the
// granularity units in 64 KB and the window selected last.
#include "pc/video/DacPalette.h"
#include "pc/video/VesaBios.h"
#include "tv/Application.h"

#include <cstdint>
#include <optional>

namespace app {

class Splash {
public:
    Splash(tv::Application& app, pc::video::DacPalette& dac, pc::video::VesaBios& vesa)
        : app_(app), dac_(dac), vesa_(vesa) {}

    // Shows the picture and waits; without the VESA mode, does nothing. Either way the screen
    // is in text mode 3 afterwards.
    void ShowSplash();
    // Loads the picture's colours and draws its pixels.
    void DrawSplash();
    // One pixel of the 640 by 480 screen, through the 64 KB window.
    void PutVesaPixel(int x, int y, std::uint8_t colour);

    bool ModeAvailable() const { return modeAvailable_; }

private:
    // Until a key is waiting or a mouse button is held; the key is handed to the application.
    void WaitForKeyOrButton();

    tv::Application& app_;
    pc::video::DacPalette& dac_;
    pc::video::VesaBios& vesa_;
    pc::video::ModeInfoBlock modeInfo_{};
    bool modeAvailable_ = false;
    std::uint8_t unitsIn64k_ = 0;
    std::optional<std::uint16_t> lastWindow_;
};

} // namespace app
