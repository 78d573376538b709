#include "app/ScreenModeDialog.h"

#include "app/HelpContexts.h"
#include "pc/language/Translate.h"
#include "tv/Button.h"
#include "tv/Label.h"
#include "tv/Palette.h"

#include <array>
#include <memory>

namespace app {

namespace {

// The radio buttons' order.
constexpr std::array<std::uint16_t, 3> kModes = {tv::smCO80, tv::smBW80, tv::smMono};

} // namespace

TScreenModeDialog::TScreenModeDialog(std::uint16_t modeInForce)
    : tv::Dialog(tv::Rect{2, 2, 32, 16}, pc::Tr("Mod obrazovky")) {
    SetHelpCtx(hc::ScreenMode);
    kind_ = Insert(std::make_unique<tv::RadioButtons>(
        tv::Rect{2, 2, 28, 5},
        std::vector<std::string>{pc::Tr("Barevny"), pc::Tr("Cernobily"), pc::Tr("Laptop")}));
    Insert(std::make_unique<tv::Label>(tv::Rect{2, 1, 28, 2}, pc::Tr("~R~ezim"), kind_));
    font_ = Insert(std::make_unique<tv::CheckBoxes>(
        tv::Rect{2, 7, 28, 8}, std::vector<std::string>{pc::Tr("43/50 radek")}));
    Insert(std::make_unique<tv::Label>(tv::Rect{2, 6, 28, 7}, pc::Tr("~F~ont"), font_));
    Insert(std::make_unique<tv::Button>(tv::Rect{2, 11, 14, 13}, pc::Tr("O~K~"), tv::cmOK, true));
    Insert(
        std::make_unique<tv::Button>(tv::Rect{16, 11, 28, 13}, pc::Tr("~Z~rusit"), tv::cmCancel));

    const std::uint16_t kind = modeInForce & 0x7F;
    for (std::size_t i = 0; i < kModes.size(); ++i) {
        if (kModes[i] == kind) {
            kind_->SetValue(static_cast<int>(i));
        }
    }
    font_->SetValue((modeInForce & tv::smFont8x8) != 0 ? 1u : 0u);
    SetCurrent(kind_);
}

std::uint16_t TScreenModeDialog::ChosenMode() const {
    const auto kind = kModes[static_cast<std::size_t>(kind_->Value())];
    return static_cast<std::uint16_t>(kind | ((font_->Value() & 1u) != 0 ? tv::smFont8x8 : 0));
}

} // namespace app
