#pragma once
// The counter behind the About command's hidden picture: a fixed sequence of otherwise
// unremarkable actions (About, an invalid entry in the settings dialog, leaving that dialog with
// Cancel, cancelling an erase) steps it down; the next About at 0 shows the picture. Each step
// changes the counter only when it comes in its turn, so steps out of order do nothing.
#include <cstdint>

namespace app {

class SplashCountdown {
public:
    static constexpr std::uint8_t kStart = 5;
    static constexpr std::uint8_t kAfterPicture = 3;

    std::uint8_t Value() const { return value_; }

    // The About command, before anything is shown: 5 and 4 step down.
    void AboutRequested() { StepFrom(5, 4) || StepFrom(4, 3); }
    // The About command has shown the picture (or found it unavailable).
    void PictureShown() { value_ = kAfterPicture; }
    // The settings dialog's error box was closed.
    void SettingsErrorClosed() { StepFrom(3, 2); }
    // The settings dialog was left with Cancel or its close mark.
    void SettingsCancelled() { StepFrom(2, 1); }
    // The erase command's first confirmation was cancelled.
    void EraseCancelled() { StepFrom(1, 0); }

private:
    bool StepFrom(std::uint8_t from, std::uint8_t to) {
        if (value_ != from) {
            return false;
        }
        value_ = to;
        return true;
    }

    std::uint8_t value_ = kStart;
};

} // namespace app
