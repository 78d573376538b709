#pragma once
// What the step-mode core tells the port monitor window, and the one question it asks it.
// The windowed program implements it; the line mode has no monitor at all.
#include <string_view>

namespace board {

class LineHistory;

enum class PromptAnswer {
    GoOn,          // "O~K~": go on, the next shown transfer stops again
    StopPrompting, // "~N~ekrokovat": no more prompts until the operation ends
    Cancel,        // "~Z~rusit" or Esc: send nothing more until the power-down
};

class StepMonitor {
public:
    virtual ~StepMonitor() = default;
    virtual void WindowTitleChanged(std::string_view title) = 0;
    virtual void OutputHistoryChanged(const LineHistory& history) = 0;
    virtual void InputHistoryChanged(const LineHistory& history) = 0;
    virtual void InfoTextChanged(std::string_view text) = 0;
    // Runs the monitor modally until the user answers; the new line levels are on the board.
    virtual PromptAnswer Prompt() = 0;
};

} // namespace board
