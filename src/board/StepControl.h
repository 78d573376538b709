#pragma once
// The step-mode core: every transfer a chip operation shows passes through SetLinesShown, which
// sends it, records it for the port monitor and, in step mode, stops for the user's answer.
// The state here (step text, the two step flags, the histories, the information text) lives
// as long as the program; the monitor window only displays it.
#include "board/BoardLink.h"
#include "board/LineHistory.h"
#include "board/StepMonitor.h"
#include "data/ProgSettings.h"
#include "pc/operation/BoardOwner.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace board {

class StepControl {
public:
    static constexpr std::size_t kStepTextMax = 255;

    // settings are the chip operations' copy for the operation under way.
    StepControl(BoardLink& link, const data::ProgSettings& settings);

    // The monitor window once it exists; without one nothing is shown and nothing is asked.
    void SetMonitor(StepMonitor* monitor) { monitor_ = monitor; }
    // The program's board owner: a prompt waits for the user with the records committed and at
    // the normal priority.
    void SetOwner(pc::BoardOwner* owner) { owner_ = owner; }

    // The state that decides whether a transfer is sent and whether the user is asked, under
    // its described names; it changes only through the operations below.
    // The program runs as the console line mode: nothing is displayed, no prompt is shown.
    bool LineMode() const { return lineMode_; }
    // Start-up is still under way: no prompts whatever the step mode.
    bool InStartup() const { return inStartup_; }
    // While set nothing is sent, shown or asked.
    bool Aborted() const { return aborted_; }
    // While clear no prompt is shown.
    bool StepActive() const { return stepActive_; }
    // Whether a transfer of the operation under way still goes to the board.
    bool MaySend() const { return !aborted_; }
    // The user answered "~Z~rusit" (or Esc) at a prompt since the operation began.
    bool CancelledByUser() const { return cancelledByUser_; }

    // For good, before any operation: the console line mode.
    void EnterLineMode() { lineMode_ = true; }
    // Once, when the windowed start-up has done its own board work.
    void EndStartup() { inStartup_ = false; }
    // A power-up: prompts again where the step mode asks for them, nothing cancelled.
    void BeginOperation();
    // A sequence without a power-up (the board's initialisation): the prompting and sending of
    // the last operation carry on, but only a cancel at one of its own prompts counts.
    void BeginUnpoweredSequence() { cancelledByUser_ = false; }
    // Nothing more of the operation is sent, shown or asked until its power-down.
    void Cancel();
    // Each step of a power-down goes to the board, cancelled or not, so the chip ends unpowered.
    void SendPowerDownStep() { aborted_ = false; }

    const std::string& StepText() const { return stepText_; }
    void SetStepText(std::string_view text);

    void SetLinesShown(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    // The monitor keeps its transfer and input panes (not in line mode, not with step mode 0);
    // their lines are built only then.
    bool PanesShown() const { return !lineMode_ && settings_.StepMode != data::kStepModeNone; }
    // Lists a transfer in the output pane while the panes are kept.
    void ShowTransfer(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    void ShowOutputLine(std::string_view text);
    void ShowInputLine(std::string_view text);
    void UpdateStepInfo(std::string_view text);
    // The monitor's window title, replaced at every power-up and power-down.
    void SetWindowTitle(std::string_view title);

    const LineHistory& OutputHistory() const { return output_; }
    const LineHistory& InputHistory() const { return input_; }
    const std::string& WindowTitle() const { return windowTitle_; }

private:
    BoardLink& link_;
    const data::ProgSettings& settings_;
    StepMonitor* monitor_ = nullptr;
    pc::BoardOwner* owner_ = nullptr;
    std::string stepText_;
    LineHistory output_;
    LineHistory input_;
    std::string windowTitle_;
    bool lineMode_ = false;
    bool inStartup_ = true;
    bool aborted_ = false;
    bool stepActive_ = true;
    bool cancelledByUser_ = false;
};

// The three bytes of a transfer as the monitor lists them, under its column headings.
std::string OutputLineText(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
// Text, a carriage return, then the settings row, e.g. "Krokovani ne, 2048 Bytes EEPROM, LPT1",
// with ", rychly rezim" in the fast mode (", rychly ne" when step mode keeps it off). A port
// whose hardware sits at another address than the standard one of its LPT (`deviceBase`, 0 for
// the standard) is named with it: "LPT1 (0xD010)".
std::string StepInfoText(std::string_view text, const data::ProgSettings& settings,
                         std::uint32_t deviceBase = 0);

} // namespace board
