#pragma once
// The VGA and its VESA mode on a terminal. The DAC's colours are the text colours of a
// true-colour terminal (the sixteen attributes index the DAC as on a VGA), so a fade or a new
// palette shows at once; retraces come about 70 times a second on the program's clock. The
// 640x480, 256-colour mode is a framebuffer behind the 64 KB window; Present shows it as sixel
// graphics or half-block cells, as the terminal can, and where it can do neither the BIOS
// does not offer the mode.
#include "pc/clock/Clock.h"
#include "pc/screen/Screen.h"
#include "pc/video/DacPalette.h"
#include "pc/video/PictureEncoders.h"
#include "pc/video/VesaBios.h"

namespace pc::video {

inline constexpr int kVesaWidth = 640;
inline constexpr int kVesaHeight = 480;

// Whether the screen has a VGA: a terminal that shows exact colours shows the DAC's.
inline bool DetectVga(const Screen& screen) {
    return screen.TrueColour();
}

class TerminalVideo : public DacPort, public VesaBios {
public:
    static constexpr std::uint64_t kRetraceMicros = 1'000'000 / 70;
    static constexpr std::uint16_t kGranularityKb = 64;

    TerminalVideo(Screen& screen, Clock& clock);

    // --- the DAC ---
    void WaitRetrace() override;
    DacColours Read() override { return dac_; }
    void Write(const DacColours& colours) override;

    // --- VESA ---
    void GetModeInfo(std::uint16_t mode, ModeInfoBlock& block) override;
    // 101h clears the framebuffer; a text mode loads the text colours into the DAC and
    // redraws the cells at the next flush.
    void SetMode(std::uint16_t mode) override;
    void SetWindow(std::uint16_t position) override { window_ = position; }
    void Store(std::uint16_t offset, std::uint8_t value) override;

    // Shows the part of the framebuffer drawn since the mode was set (all of it when nothing
    // was), in the DAC's colours, centred: in sixel pixel for pixel where it fits, else made
    // smaller; in half blocks at the largest whole scale that fits.
    void Present() override;
    const IndexedFrame& Frame() const { return frame_; }

private:
    Screen& screen_;
    Clock& clock_;
    DacColours dac_;
    bool graphics_ = false;
    std::uint16_t window_ = 0;
    IndexedFrame frame_;
    // The smallest rectangle holding every pixel stored since the mode was set; right and
    // bottom exclusive, empty (right <= left) when none was.
    int drawnLeft_ = 0;
    int drawnTop_ = 0;
    int drawnRight_ = 0;
    int drawnBottom_ = 0;
};

} // namespace pc::video
