#pragma once
// A DAC and a VESA BIOS that record what the program does with them, and one program run
// of the screen looks on them.
#include "app/ScreenLooks.h"
#include "pc/video/DacPalette.h"
#include "pc/video/VesaBios.h"
#include "pc/video/VgaColours.h"
#include "support/TempDir.h"
#include "tv/testing/Harness.h"

#include <memory>
#include <vector>

namespace apptest {

class RecordingDac : public pc::video::DacPort {
public:
    void WaitRetrace() override { ++retraces; }
    pc::video::DacColours Read() override { return registers; }
    void Write(const pc::video::DacColours& colours) override {
        registers = colours;
        writes.push_back(colours);
        retracesAtWrite.push_back(retraces);
    }

    pc::video::DacColours registers = pc::video::TextModeDac();
    std::vector<pc::video::DacColours> writes;
    std::vector<int> retracesAtWrite;
    int retraces = 0;
};

// A VESA BIOS with the 640x480x256 mode (when offered) behind a window of some granularity.
class RecordingVesa : public pc::video::VesaBios {
public:
    void GetModeInfo(std::uint16_t mode, pc::video::ModeInfoBlock& block) override {
        if (offered && mode == pc::video::kVesaMode640x480x256) {
            block.fill(0);
            block[0] = 0x9B;
            block[4] = granularityKb;
        }
    }
    void SetMode(std::uint16_t mode) override {
        modes.push_back(mode);
        if (mode == pc::video::kVesaMode640x480x256) {
            frame.assign(640 * 480, 0); // the mode set clears the screen
        }
    }
    void SetWindow(std::uint16_t position) override {
        window = position;
        windows.push_back(position);
    }
    void Store(std::uint16_t offset, std::uint8_t value) override {
        const std::size_t address = std::size_t{window} * granularityKb * 1024 + offset;
        if (address < frame.size()) {
            frame[address] = value;
        }
        ++stores;
    }
    void Present() override { ++presented; }

    bool offered = true;
    std::uint8_t granularityKb = 64;
    std::vector<std::uint16_t> modes;
    std::vector<std::uint16_t> windows;
    std::vector<std::uint8_t> frame;
    std::uint16_t window = 0;
    long stores = 0;
    int presented = 0;
};

// One program run: its screen, settings, counter, DAC and VESA, and the palette file in a
// directory of the test's own.
struct ProgramRun {
    explicit ProgramRun(const test_support::TempDir& dir, bool colour = true,
                        bool trueColour = false)
        : h(80, 25, colour) {
        h.Screen().SetTrueColour(trueColour);
        looks = std::make_unique<app::ScreenLooks>(h.App(), settings, countdown, dac, vesa,
                                                   dir.File(app::kPaletteFileName));
    }

    tv::testing::Harness h;
    data::ProgSettings settings;
    app::SplashCountdown countdown;
    apptest::RecordingDac dacPort;
    pc::video::DacPalette dac{dacPort};
    apptest::RecordingVesa vesa;
    std::unique_ptr<app::ScreenLooks> looks;
};

} // namespace apptest
