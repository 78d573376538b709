#pragma once
// How cipovar looks: the palette file cipovar.pal (LoadPalette at start-up, SavePalette after
// the colour dialog), the screen mode of VideoMode and its dialog, the colour dialog, the
// About box with its hidden picture, and the fade to black at exit on a VGA.
//
// The application calls, in its start-up after the port monitor is in the desktop:
//   LoadPalette(); ApplyVideoMode();   then, after the clock views, ShowAbout();
// hands commands to Handle(), and calls FadeOut() after its event loop, before the terminal is
// restored.
#include "app/Splash.h"
#include "app/SplashCountdown.h"
#include "data/ProgSettings.h"
#include "pc/video/DacPalette.h"
#include "pc/video/VesaBios.h"
#include "tv/Application.h"
#include "tv/dialogs/ColourModel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

inline constexpr const char* kPaletteFileName = "cipovar.pal";

// The colour dialog's groups and the palette entry each item edits.
std::vector<tv::ColourGroup> ColourDialogGroups();

class ScreenLooks {
public:
    // paletteFile: where cipovar.pal is read and written (the current directory's).
    ScreenLooks(tv::Application& app, data::ProgSettings& settings, SplashCountdown& countdown,
                pc::video::DacPalette& dac, pc::video::VesaBios& vesa,
                std::string paletteFile = kPaletteFileName);

    // The palette stored in cipovar.pal into the palette in use, and the screen redrawn; no
    // file, nothing. A file whose length byte is 0 or above 135, or that holds fewer entries
    // than it says, is ignored whole.
    void LoadPalette();
    // The palette in use into cipovar.pal (replaced only once written in full); failures are
    // not reported, as the colours on screen are already the new ones.
    void SavePalette();
    // The screen mode of VideoMode, and VideoMode the mode now in force.
    void ApplyVideoMode();

    // cmColors and cmScreenMode; false for any other command.
    bool Handle(std::uint16_t command);
    void ColourDialog();
    void ScreenModeDialog();

    // cmAbout: the About box, or after the hidden sequence the picture.
    void ShowAbout();
    // The screen to black over 64 retraces and the old colours back, on a VGA only.
    void FadeOut();

    bool VgaPresent() const { return vgaPresent_; }
    Splash& Picture() { return splash_; }

private:
    tv::Application& app_;
    data::ProgSettings& settings_;
    SplashCountdown& countdown_;
    pc::video::DacPalette& dac_;
    std::string paletteFile_;
    bool vgaPresent_;
    Splash splash_;
};

} // namespace app
