#include "app/Splash.h"

#include "app/SplashPicture.h"
#include "tv/Event.h"

#include <algorithm>

namespace app {

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

std::uint16_t Word(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8));
}

} // namespace

void Splash::ShowSplash() {
    vesa_.GetModeInfo(pc::video::kVesaMode640x480x256, modeInfo_);
    const std::uint8_t granularityKb = modeInfo_[pc::video::kWindowGranularity];
    // A granularity of 0 (or above 64 KB) would leave no window position to compute.
    modeAvailable_ = (Word(&modeInfo_[pc::video::kModeAttributes]) & 1u) != 0 &&
                     granularityKb != 0 && granularityKb <= 64;
    if (!modeAvailable_) {
        return;
    }
    unitsIn64k_ = static_cast<std::uint8_t>(64 / granularityKb);
    vesa_.SetMode(pc::video::kVesaMode640x480x256);
    DrawSplash();
    WaitForKeyOrButton();
    vesa_.SetMode(pc::video::kTextMode80x25);
}

void Splash::DrawSplash() {
    const auto& picture = SplashPicture();
    // The picture keeps blue, green, red; the DAC takes red, green, blue.
    std::array<std::uint8_t, pc::video::kDacEntries * 3> colours{};
    std::copy_n(picture.begin() + kSplashColoursOffset, colours.size(), colours.begin());
    for (std::size_t entry = 0; entry < pc::video::kDacEntries; ++entry) {
        std::swap(colours[entry * 3], colours[entry * 3 + 2]);
    }
    dac_.SetDacPalette(pc::video::DacPalette::kShadow, colours);
    dac_.WriteDac();

    const int width = Word(&picture[0]);
    const int height = Word(&picture[2]);
    const int left = (kScreenWidth - width) / 2;
    const int top = (kScreenHeight - height) / 2;
    lastWindow_.reset(); // the first pixel selects its window
    const std::uint8_t* pixel = picture.data() + kSplashPixelsOffset;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            PutVesaPixel(left + x, top + y, *pixel++);
        }
    }
}

void Splash::PutVesaPixel(int x, int y, std::uint8_t colour) {
    const auto offset = static_cast<std::uint32_t>(y * kScreenWidth + x);
    const auto window = static_cast<std::uint16_t>(offset >> 16);
    if (lastWindow_ != window) {
        lastWindow_ = window;
        vesa_.SetWindow(static_cast<std::uint16_t>(window * unitsIn64k_));
    }
    vesa_.Store(static_cast<std::uint16_t>(offset & 0xFFFF), colour);
}

void Splash::WaitForKeyOrButton() {
    pc::Screen& screen = app_.Screen();
    vesa_.Present();
    while (!app_.Terminating()) {
        const std::optional<pc::InputEvent> input = screen.Poll(50);
        if (!input) {
            continue;
        }
        if (input->kind == pc::InputKind::Key) {
            app_.PutEvent(tv::Event::Key(input->keyCode, input->shiftState, input->character));
            return;
        }
        if (input->kind == pc::InputKind::MouseDown && input->buttons != 0) {
            return;
        }
        if (input->kind == pc::InputKind::Resize) {
            vesa_.Present(); // fitted to the new size
        }
    }
}

} // namespace app
