#pragma once
// The step-mode core: every transfer a chip operation shows passes through SetLinesShown, which
// sends it, records it for the port monitor and, in step mode, stops for the user's answer.
// The state here (step text, the two step flags, the histories, the information text) lives
// as long as the program; the monitor window only displays it.
#include "board/BoardLink.h"
#include "board/LineHistory.h"
#include "board/StepMonitor.h"
#include "data/ProgSettings.h"
#include "pc/realtime/RealtimeScheduling.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace board {

class StepControl {
public:
    static constexpr std::size_t kStepTextMax = 255;

    StepControl(BoardLink& link, const data::ProgSettings& settings);

    // The monitor window once it exists; without one nothing is shown and nothing is asked.
    void SetMonitor(StepMonitor* monitor) { monitor_ = monitor; }
    // The program's scheduling: a prompt waits for the user at the normal priority.
    void SetRealtime(pc::RealtimeScheduling* realtime) { realtime_ = realtime; }

    // The program runs as the console line mode: nothing is displayed, no prompt is shown.
    bool LineMode = false;
    // Start-up is still under way: no prompts whatever the step mode.
    bool InStartup = true;
    // Cleared by PowerOn; set by a cancel. While set nothing is sent, shown or asked.
    bool Aborted = false;
    // Set by PowerOn; cleared by "stop prompting" and by a cancel.
    bool StepActive = true;

    const std::string& StepText() const { return stepText_; }
    void SetStepText(std::string_view text);

    void SetLinesShown(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    // The monitor keeps its transfer and input panes (not in line mode, not with step mode 0);
    // their lines are built only then.
    bool PanesShown() const { return !LineMode && settings_.StepMode != 0; }
    // Lists a transfer in the output pane while the panes are kept.
    void ShowTransfer(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
    void ShowOutputLine(std::string_view text);
    void ShowInputLine(std::string_view text);
    void UpdateStepInfo(std::string_view text);
    // The monitor's window title, replaced at every power-up and power-down.
    void SetWindowTitle(std::string_view title);

    const TLineHistory& OutputHistory() const { return output_; }
    const TLineHistory& InputHistory() const { return input_; }
    const std::string& WindowTitle() const { return windowTitle_; }

private:
    BoardLink& link_;
    const data::ProgSettings& settings_;
    StepMonitor* monitor_ = nullptr;
    pc::RealtimeScheduling* realtime_ = nullptr;
    std::string stepText_;
    TLineHistory output_;
    TLineHistory input_;
    std::string windowTitle_;
};

// The three bytes of a transfer as the monitor lists them, under its column headings.
std::string OutputLineText(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines);
// Text, a carriage return, then the settings row, e.g. "Krokovani ne, 2048 Bytes EEPROM, LPT1",
// with ", rychly rezim" in the fast mode (", rychly ne" when step mode keeps it off).
std::string StepInfoText(std::string_view text, const data::ProgSettings& settings);

} // namespace board
