#pragma once
// The port monitor: the window on cipovar's desktop that shows what the program does to the
// board (the operation in its title, the step and the settings in force in its information
// text, the last output states and input bytes in two histories) and, in step mode, stops
// every shown transfer until the user answers with one of its three buttons.
#include "board/LineHistory.h"
#include "board/StepMonitor.h"
#include "tv/Dialog.h"
#include "tv/StaticText.h"
#include "tv/View.h"

#include <string>

namespace app {

// One history pane: the lines of a board::LineHistory, line k on row k - 1, in the dialog's
// static-text colour.
class TLineHistory : public tv::View {
public:
    explicit TLineHistory(const tv::Rect& bounds) : tv::View(bounds) {}

    void Show(const board::LineHistory& lines);
    void Draw() override;
    std::span<const std::uint8_t> GetPalette() const override;

private:
    const board::LineHistory* lines_ = nullptr;
};

class TPortMonitor : public tv::Dialog, public board::StepMonitor {
public:
    explicit TPortMonitor(std::string title);

    // The close command is not for this window: it stays on the desktop for the whole run.
    // Outside a prompt its buttons take no click (and so no focus); in a prompt a press on one
    // takes the focus only while it is held.
    void HandleEvent(tv::Event& event) override;
    // Outside a prompt the window's own topic, whichever button holds the focus; in a prompt
    // the focused button's.
    std::uint16_t GetHelpCtx() const override;

    void WindowTitleChanged(std::string_view title) override;
    void OutputHistoryChanged(const board::LineHistory& history) override;
    void InputHistoryChanged(const board::LineHistory& history) override;
    void InfoTextChanged(std::string_view text) override;
    // The step prompt: the monitor runs modally in the desktop until one of its buttons ends it.
    // Each prompt starts with the focus on OK, so Enter always means "go on one step".
    board::PromptAnswer Prompt() override;

    const std::string& InfoText() const { return info_->Text(); }

private:
    // An operation runs inside a command handler: the screen follows it at a bounded rate.
    void ShowProgress();

    // A click on one of the buttons.
    bool OnAButton(const tv::Event& event) const;

    TLineHistory* output_;
    TLineHistory* input_;
    tv::StaticText* info_;
    tv::View* goOn_;
    tv::View* noPrompts_;
    tv::View* cancel_;
    bool prompting_ = false;
};

} // namespace app
