#pragma once
// The programmer settings dialog (command cmProgSettings): every field of ProgSettings but the
// screen mode and the multi-programming count, filled from the record, checked on OK in a
// fixed order (the first invalid entry is reported in a box of its own and its line gets the
// focus), and stored as a whole only when every entry is valid. Confirming selects the port
// again, initialising the board when the port changed.
#include "app/SplashCountdown.h"
#include "data/ProgSettings.h"
#include "tv/Dialog.h"

#include <cstdint>
#include <optional>
#include <string>

namespace board {
class BoardLink;
class ChipOperations;
} // namespace board

namespace tv {
class Application;
class CheckBoxes;
class InputLine;
class RadioButtons;
} // namespace tv

namespace app {

class TSettingsDialog : public tv::Dialog {
public:
    TSettingsDialog(tv::Application& app, data::ProgSettings& settings, board::BoardLink& link,
                    board::ChipOperations& ops, SplashCountdown& splash);

    void HandleEvent(tv::Event& event) override;

    // The controls, in Tab order.
    tv::CheckBoxes* Options() const { return options_; }
    tv::CheckBoxes* FastMode() const { return fastMode_; }
    tv::InputLine* ChipCountLine() const { return chipCount_; }
    tv::RadioButtons* StepModeButtons() const { return stepMode_; }
    tv::RadioButtons* ErasePolicyButtons() const { return erasePolicy_; }
    tv::InputLine* EraseCountLine() const { return eraseCount_; }
    tv::RadioButtons* SignatureCheckButtons() const { return signatureCheck_; }
    tv::InputLine* SignatureLine() const { return signature_; }
    tv::RadioButtons* PortButtons() const { return port_; }
    tv::RadioButtons* SizeButtons() const { return size_; }
    tv::InputLine* CustomSizeLine() const { return customSize_; }

private:
    // Reads and checks the entries into a working copy; false after the error box.
    bool ReadEntries(data::ProgSettings& entered);
    // The line's decimal whole number from 1 to high; the error box with message otherwise.
    std::optional<std::uint16_t> CountOf(tv::InputLine& line, int high, const std::string& message);
    void Refuse(tv::InputLine& line, const std::string& message);
    void Store(const data::ProgSettings& entered);

    tv::Application& app_;
    data::ProgSettings& settings_;
    board::BoardLink& link_;
    board::ChipOperations& ops_;
    SplashCountdown& splash_;
    tv::CheckBoxes* options_;
    tv::CheckBoxes* fastMode_; // bit 5 of ProgOptions, beneath the other options
    tv::InputLine* chipCount_;
    tv::RadioButtons* stepMode_;
    tv::RadioButtons* erasePolicy_;
    tv::InputLine* eraseCount_;
    tv::RadioButtons* signatureCheck_;
    tv::InputLine* signature_;
    tv::RadioButtons* port_;
    tv::RadioButtons* size_;
    tv::InputLine* customSize_;
};

// The error box of the settings dialog: "Chyba !!!" at (3,2) of the dialog, 30 by 10, drawn in
// the application palette's entries 1 to 32 rather than the dialog colours.
class TSettingsErrorBox : public tv::Dialog {
public:
    TSettingsErrorBox(const tv::Rect& bounds, const std::string& message);
    std::span<const std::uint8_t> GetPalette() const override;
};

// The handler of cmProgSettings: runs the dialog modally in the application.
void RunProgSettings(tv::Application& app, data::ProgSettings& settings, board::BoardLink& link,
                     board::ChipOperations& ops, SplashCountdown& splash);

} // namespace app
