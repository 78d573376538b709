#include "board/StepControl.h"

#include "data/NumberText.h"
#include "pc/language/Translate.h"
#include "pc/ports/ParallelPort.h"

#include <cstdio>
#include <iterator>

namespace board {

StepControl::StepControl(BoardLink& link, const data::ProgSettings& settings)
    : link_(link), settings_(settings) {}

void StepControl::SetStepText(std::string_view text) {
    stepText_ = std::string(text.substr(0, kStepTextMax));
}

void StepControl::BeginOperation() {
    stepActive_ = true;
    aborted_ = false;
    cancelledByUser_ = false;
}

void StepControl::Cancel() {
    aborted_ = true;
    stepActive_ = false;
}

void StepControl::SetLinesShown(std::uint8_t DataByte, std::uint8_t ControlByte,
                                std::uint8_t PortLines) {
    if (aborted_) {
        return;
    }
    link_.SetLines(DataByte, ControlByte, PortLines);
    ShowTransfer(DataByte, ControlByte, PortLines);
    if (!lineMode_) {
        UpdateStepInfo(stepText_);
    }
    if (lineMode_ || !stepActive_ || inStartup_ || settings_.StepMode == data::kStepModeNone ||
        monitor_ == nullptr) {
        return;
    }
    const pc::BoardOwner::UserWait userWait(owner_);
    switch (monitor_->Prompt()) {
    case PromptAnswer::GoOn:
        break;
    case PromptAnswer::StopPrompting:
        stepActive_ = false;
        break;
    case PromptAnswer::Cancel:
        Cancel();
        cancelledByUser_ = true;
        break;
    }
}

void StepControl::ShowTransfer(std::uint8_t DataByte, std::uint8_t ControlByte,
                               std::uint8_t PortLines) {
    if (PanesShown()) {
        ShowOutputLine(OutputLineText(DataByte, ControlByte, PortLines));
    }
}

void StepControl::ShowOutputLine(std::string_view text) {
    if (settings_.StepMode == data::kStepModeNone) {
        return;
    }
    output_.AddLine(text);
    if (monitor_ != nullptr) {
        monitor_->OutputHistoryChanged(output_);
    }
}

void StepControl::ShowInputLine(std::string_view text) {
    if (settings_.StepMode == data::kStepModeNone) {
        return;
    }
    input_.AddLine(text);
    if (monitor_ != nullptr) {
        monitor_->InputHistoryChanged(input_);
    }
}

void StepControl::UpdateStepInfo(std::string_view text) {
    if (monitor_ != nullptr) {
        monitor_->InfoTextChanged(StepInfoText(text, settings_, link_.DeviceBase()));
    }
}

void StepControl::SetWindowTitle(std::string_view title) {
    windowTitle_ = std::string(title);
    if (monitor_ != nullptr) {
        monitor_->WindowTitleChanged(windowTitle_);
    }
}

std::string OutputLineText(std::uint8_t DataByte, std::uint8_t ControlByte,
                           std::uint8_t PortLines) {
    const std::string gap(6, ' ');
    return data::BinStr(DataByte, 8) + gap + data::BinStr(ControlByte, 8) + gap +
           data::BinStr(PortLines, 8);
}

std::string StepInfoText(std::string_view text, const data::ProgSettings& settings,
                         std::uint32_t deviceBase) {
    // By StepMode: kStepModeNone, kStepModeSafe, kStepModeFull.
    static constexpr const char* kStepModes[] = {pc::TrMark("ne, "), pc::TrMark("bezpecne, "),
                                                 pc::TrMark("ano, ")};
    std::string mode;
    if (const auto index = static_cast<std::size_t>(settings.StepMode);
        index < std::size(kStepModes)) {
        mode = pc::Tr(kStepModes[index]);
    }
    std::string port;
    if (settings.PortIndex < std::size(pc::kParallelPortBases)) {
        port += static_cast<char>('1' + settings.PortIndex);
        if (deviceBase != 0 && deviceBase != pc::kParallelPortBases[settings.PortIndex]) {
            char address[16];
            std::snprintf(address, sizeof address, " (0x%X)", deviceBase);
            port += address;
        }
    }
    std::string info = std::string(text) + "\r" +
                       pc::Fill(pc::Tr("Krokovani {1}{2} Bytes EEPROM, LPT{3}"), mode,
                                unsigned{settings.LastAddress} + 1, port);
    // The fast mode, when asked for; step mode wins over it.
    switch (data::FastModeOf(settings)) {
    case data::FastModeState::InForce:
        info += pc::Tr(", rychly rezim");
        break;
    case data::FastModeState::KeptOffByStepping:
        info += pc::Tr(", rychly ne");
        break;
    case data::FastModeState::Off:
        break;
    }
    return info;
}

} // namespace board
