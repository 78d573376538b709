#include "app/SettingsDialog.h"

#include "app/BoxText.h"
#include "app/HelpContexts.h"
#include "board/BoardLink.h"
#include "board/ChipOperations.h"
#include "data/NumberText.h"
#include "data/Settings.h"
#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/Button.h"
#include "tv/Cluster.h"
#include "tv/InputLine.h"
#include "tv/Label.h"
#include "tv/StaticText.h"

#include <array>
#include <bit>
#include <charconv>
#include <numeric>
#include <optional>
#include <string_view>
#include <vector>

namespace app {

namespace {

constexpr std::uint16_t kLast2k = 0x07FF;
constexpr std::uint16_t kLast1k = 0x03FF;

// A decimal whole number from low to high, nothing else on the line.
std::optional<int> WholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

template <class Control>
Control* Add(tv::Dialog& dialog, std::unique_ptr<Control> control, std::uint16_t helpCtx) {
    control->SetHelpCtx(helpCtx);
    return dialog.Insert(std::move(control));
}

// A label is inserted before its control, so the control sits above the label's gap.
template <class Control>
Control* AddLabelled(tv::Dialog& dialog, const tv::Rect& labelBounds, const char* label,
                     std::unique_ptr<Control> control, std::uint16_t helpCtx) {
    auto* view = control.get();
    dialog.Insert(std::make_unique<tv::Label>(labelBounds, label, view));
    return Add(dialog, std::move(control), helpCtx);
}

// A message of several lines (broken at '\n'), each line centred in the error box, which
// centres the first itself.
std::string CentredLines(std::string_view message) {
    std::string text;
    for (const char c : message) {
        text += c == '\n' ? std::string("\r\x03") : std::string(1, c);
    }
    return text;
}

std::unique_ptr<tv::RadioButtons> Radio(const tv::Rect& bounds, std::vector<std::string> items) {
    return std::make_unique<tv::RadioButtons>(bounds, std::move(items));
}

} // namespace

TSettingsDialog::TSettingsDialog(tv::Application& app, data::ProgSettings& settings,
                                 board::BoardLink& link, board::ChipOperations& ops,
                                 SplashCountdown& splash)
    : tv::Dialog(tv::Rect(2, 2, 61, 24), pc::Tr("Nastaveni programatoru")), app_(app),
      settings_(settings), link_(link), ops_(ops), splash_(splash) {
    using tv::Rect;
    SetHelpCtx(hc::ProgSettings);
    options_ = AddLabelled(
        *this, Rect(2, 1, 30, 2), pc::Tr("~P~rogramovani cipu"),
        std::make_unique<tv::CheckBoxes>(
            Rect(2, 2, 30, 7),
            std::vector<std::string>{pc::Tr("Overovat vymazani"), pc::Tr("Verifikovat"),
                                     pc::Tr("Zamezit cteni cipu"), pc::Tr("Zamezit dalsimu zapisu"),
                                     pc::Tr("Multiprogramovani")}),
        hc::OptionBoxes);
    chipCount_ =
        AddLabelled(*this, Rect(2, 8, 30, 9), pc::Tr("Pr~o~gramovat          cipu"),
                    std::make_unique<tv::InputLine>(Rect(15, 8, 23, 9), 5), hc::ChipCountLine);
    stepMode_ =
        AddLabelled(*this, Rect(2, 10, 30, 11), pc::Tr("Krokova~c~i rezim"),
                    Radio(Rect(2, 11, 30, 14), {pc::Tr("Ne"), pc::Tr("Bezpecny"), pc::Tr("Ano")}),
                    hc::StepModeButtons);
    erasePolicy_ =
        AddLabelled(*this, Rect(32, 1, 56, 2), pc::Tr("Mazan~i~ cipu"),
                    Radio(Rect(32, 2, 56, 5), {pc::Tr("Neopakovat"), pc::Tr("Opakovat po dotazu"),
                                               pc::Tr("Opakovat max.:")}),
                    hc::ErasePolicyButtons);
    eraseCount_ =
        AddLabelled(*this, Rect(32, 6, 56, 7), pc::Tr("Opakovat        kr~a~t"),
                    std::make_unique<tv::InputLine>(Rect(42, 6, 48, 7), 4), hc::EraseCountLine);
    signatureCheck_ = AddLabelled(
        *this, Rect(32, 8, 56, 9), pc::Tr("~T~est signatury"),
        Radio(Rect(32, 9, 57, 12),
              {pc::Tr("Nekontrolovat"), pc::Tr("Testovat pritomnost"), pc::Tr("Kontrolovat dle:")}),
        hc::SignatureCheckButtons);
    signature_ =
        AddLabelled(*this, Rect(32, 13, 56, 14), pc::Tr("~S~ignatura:        H"),
                    std::make_unique<tv::InputLine>(Rect(44, 13, 50, 14), 4), hc::SignatureLine);
    port_ = AddLabelled(*this, Rect(2, 15, 11, 16), pc::Tr("~V~/V Port"),
                        Radio(Rect(12, 15, 56, 16), {"LPT1", "LPT2", "LPT3"}), hc::PortButtons);
    size_ = AddLabelled(*this, Rect(2, 17, 12, 18), pc::Tr("~E~EPROM"),
                        Radio(Rect(12, 17, 49, 18), {"2kB", "1kB", pc::Tr("Vlastni (kB):")}),
                        hc::ChipSizeButtons);
    customSize_ =
        Add(*this, std::make_unique<tv::InputLine>(Rect(50, 17, 56, 18), 2), hc::CustomSizeLine);
    Add(*this, std::make_unique<tv::Button>(Rect(2, 19, 20, 21), pc::Tr("O~K~"), tv::cmOK, true),
        hc::SettingsOk);
    Add(*this, std::make_unique<tv::Button>(Rect(20, 19, 38, 21), pc::Tr("~N~apoveda"), tv::cmHelp),
        hc::ProgSettings);
    Add(*this, std::make_unique<tv::Button>(Rect(38, 19, 56, 21), pc::Tr("~Z~rusit"), tv::cmCancel),
        hc::SettingsCancel);
    // The fast mode's box stands under the option boxes but comes after the buttons in the
    // Tab order, so that Tab from the option boxes still reaches the chip count as it always has.
    fastMode_ =
        Add(*this,
            std::make_unique<tv::CheckBoxes>(
                Rect(2, 7, 30, 8), std::vector<std::string>{pc::Tr("~R~ychle programovani")}),
            hc::FastModeBox);

    // The five check boxes stand in the order of the options' bits; the fast mode has its own.
    data::ProgOptionSet boxes = settings.ProgOptions;
    boxes.FastMode = false;
    options_->SetValue(data::ProgOptionBits(boxes));
    fastMode_->SetValue(settings.ProgOptions.FastMode ? 1 : 0);
    chipCount_->SetText(std::to_string(static_cast<std::int16_t>(settings.ChipCount)));
    stepMode_->SetValue(static_cast<std::uint16_t>(settings.StepMode));
    erasePolicy_->SetValue(static_cast<std::uint16_t>(settings.EraseRepeat));
    eraseCount_->SetText(std::to_string(settings.EraseRepeatMax));
    signatureCheck_->SetValue(static_cast<std::uint16_t>(settings.SignatureCheck));
    signature_->SetText(data::HexStr(settings.ExpectedSignature, 4));
    port_->SetValue(settings.PortIndex);
    size_->SetValue(settings.LastAddress == kLast2k ? 0 : settings.LastAddress == kLast1k ? 1 : 2);
    customSize_->SetText(std::to_string((settings.LastAddress + 1) / 1024));
    SelectFirst();
}

void TSettingsDialog::HandleEvent(tv::Event& event) {
    if (event.what == tv::EventKind::Command) {
        if (event.command == tv::cmOK) {
            data::ProgSettings entered;
            if (!ReadEntries(entered)) {
                event.Clear();
                return;
            }
            Store(entered);
        } else if (event.command == tv::cmCancel || event.command == tv::cmClose) {
            splash_.SettingsCancelled();
        }
    }
    tv::Dialog::HandleEvent(event);
}

bool TSettingsDialog::ReadEntries(data::ProgSettings& entered) {
    entered.ProgOptions = data::ProgOptionsFromBits(static_cast<std::uint16_t>(options_->Value()));
    entered.ProgOptions.FastMode = fastMode_->Value() != 0;
    const auto chips =
        CountOf(*chipCount_, 32767,
                CentredLines(pc::Tr("Pocet programovani\nmusi byt cele cislo\nvetsi nez 0 !")));
    if (!chips) {
        return false;
    }
    entered.ChipCount = *chips;
    // The radio buttons stand in the order of the policies' values.
    entered.StepMode = static_cast<data::StepModeKind>(stepMode_->Value());
    entered.EraseRepeat = static_cast<data::EraseRepeatPolicy>(erasePolicy_->Value());
    const auto erases =
        CountOf(*eraseCount_, 9999, pc::Tr("Pocet smazani musi byt cislo vetsi nez 0 !"));
    if (!erases) {
        return false;
    }
    entered.EraseRepeatMax = *erases;
    entered.SignatureCheck = static_cast<data::SignatureCheckPolicy>(signatureCheck_->Value());
    bool badDigit = false;
    const std::uint32_t signature = data::HexVal(signature_->Text(), badDigit);
    if (badDigit || signature == 0) {
        Refuse(*signature_, pc::Tr("Signatura je dvoubytove hexacislo a nesmi byt 0 !"));
        return false;
    }
    entered.ExpectedSignature = static_cast<std::uint16_t>(signature);
    entered.PortIndex = static_cast<std::uint16_t>(port_->Value());
    entered.VideoMode = app_.ScreenMode();
    entered.ProgrammedCount = 0;
    switch (size_->Value()) {
    case 0:
        entered.LastAddress = kLast2k;
        break;
    case 1:
        entered.LastAddress = kLast1k;
        break;
    default: {
        const auto kilobytes = WholeNumber(customSize_->Text(), 1, 16);
        const bool allowed = kilobytes && std::has_single_bit(static_cast<unsigned>(*kilobytes));
        if (!allowed) {
            Refuse(*customSize_, pc::Tr("Velikost PEROM muze byt    1, 2, 4, 8 nebo 16 kB !"));
            return false;
        }
        entered.LastAddress = static_cast<std::uint16_t>(*kilobytes * 1024 - 1);
        break;
    }
    }
    return true;
}

std::optional<std::uint16_t> TSettingsDialog::CountOf(tv::InputLine& line, int high,
                                                      const std::string& message) {
    const auto count = WholeNumber(line.Text(), 1, high);
    if (!count) {
        Refuse(line, message);
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(*count);
}

void TSettingsDialog::Refuse(tv::InputLine& line, const std::string& message) {
    const tv::Point corner = MakeGlobal(tv::Point{3, 2});
    TSettingsErrorBox box(tv::Rect(corner, corner + tv::Point{30, 10}), message);
    app_.ExecView(box);
    splash_.SettingsErrorClosed();
    line.Select();
}

void TSettingsDialog::Store(const data::ProgSettings& entered) {
    const std::uint16_t oldPort = settings_.PortIndex;
    settings_ = entered;
    ops_.TakeSettings();
    if (settings_.PortIndex != oldPort) {
        ops_.ReinitBoard();
    } else {
        link_.SetPortBase(settings_.PortIndex);
    }
    ops_.Step().UpdateStepInfo(pc::Tr("Operace ukoncena, vypnuto"));
}

TSettingsErrorBox::TSettingsErrorBox(const tv::Rect& bounds, const std::string& message)
    : tv::Dialog(bounds, pc::Tr("Chyba !!!")) {
    SetHelpCtx(hc::SettingsError);
    Insert(std::make_unique<tv::StaticText>(tv::Rect(2, 2, 28, 5), "\x03" + message));
    SetCurrent(Insert(
        std::make_unique<tv::Button>(tv::Rect(11, 7, 21, 9), pc::Tr("O~K~"), tv::cmOK, true)));
}

std::span<const std::uint8_t> TSettingsErrorBox::GetPalette() const {
    // Colour n is entry n of the application palette: the box is drawn in the colours of the
    // desktop, the menus and the windows, not in those of a dialog.
    static const std::array<std::uint8_t, 32> kApplicationEntries = [] {
        std::array<std::uint8_t, 32> entries{};
        std::iota(entries.begin(), entries.end(), std::uint8_t{1});
        return entries;
    }();
    return kApplicationEntries;
}

void RunProgSettings(tv::Application& app, data::ProgSettings& settings, board::BoardLink& link,
                     board::ChipOperations& ops, SplashCountdown& splash) {
    TSettingsDialog dialog(app, settings, link, ops, splash);
    app.ExecView(dialog);
}

} // namespace app
