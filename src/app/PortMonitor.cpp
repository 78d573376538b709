#include "app/PortMonitor.h"

#include "app/HelpContexts.h"
#include "pc/exit/ExitGuard.h"
#include "pc/language/Translate.h"
#include "tv/Application.h"
#include "tv/Button.h"

#include <memory>

namespace app {

void TLineHistory::Show(const board::LineHistory& lines) {
    lines_ = &lines;
    DrawView();
}

void TLineHistory::Draw() {
    const std::uint8_t attr = GetColor(1);
    FillRect(Extent(), U' ', attr);
    if (lines_ == nullptr) {
        return;
    }
    for (std::size_t k = 1; k <= lines_->Count(); ++k) {
        WriteText(0, static_cast<int>(k) - 1, lines_->Line(k), attr, Size().x);
    }
}

std::span<const std::uint8_t> TLineHistory::GetPalette() const {
    static constexpr std::uint8_t kPalette[] = {6}; // the dialog's static-text colour
    return kPalette;
}

TPortMonitor::TPortMonitor(std::string title)
    : tv::Dialog(tv::Rect{2, 2, 65, 19}, std::move(title)) {
    SetHelpCtx(hc::PortMonitor);
    Insert(std::make_unique<tv::StaticText>(
        tv::Rect{2, 2, 61, 3}, pc::Tr("Datovy port   Ridici port   Paralel. port   Vstupni port")));
    output_ = Insert(std::make_unique<TLineHistory>(tv::Rect{2, 4, 45, 9}));
    input_ = Insert(std::make_unique<TLineHistory>(tv::Rect{46, 4, 62, 9}));
    Insert(std::make_unique<tv::StaticText>(tv::Rect{2, 10, 61, 11}, pc::Tr("Informace:")));
    info_ = Insert(std::make_unique<tv::StaticText>(tv::Rect{2, 11, 61, 13}, ""));
    goOn_ = Insert(
        std::make_unique<tv::Button>(tv::Rect{2, 14, 15, 16}, pc::Tr("O~K~"), tv::cmOK, true));
    goOn_->SetHelpCtx(hc::StepGoOn);
    noPrompts_ = Insert(
        std::make_unique<tv::Button>(tv::Rect{17, 14, 30, 16}, pc::Tr("~N~ekrokovat"), tv::cmYes));
    noPrompts_->SetHelpCtx(hc::StepNoPrompts);
    cancel_ = Insert(
        std::make_unique<tv::Button>(tv::Rect{32, 14, 45, 16}, pc::Tr("~Z~rusit"), tv::cmCancel));
    cancel_->SetHelpCtx(hc::StepCancel);
    goOn_->Select();
}

bool TPortMonitor::OnAButton(const tv::Event& event) const {
    return event.IsMouse() && (goOn_->ContainsMouse(event) || noPrompts_->ContainsMouse(event) ||
                               cancel_->ContainsMouse(event));
}

void TPortMonitor::HandleEvent(tv::Event& event) {
    if (event.IsCommand(tv::cmClose) && (event.infoPtr == nullptr || event.infoPtr == this)) {
        event.Clear();
        return;
    }
    if (OnAButton(event)) {
        if (!prompting_) {
            event.Clear();
            return;
        }
        // Only a click answers: a press let go elsewhere (or broken off) leaves the focus where
        // it was, so the next Enter still goes on by one step.
        tv::View* focused = Current();
        tv::Dialog::HandleEvent(event);
        SetCurrent(focused);
        return;
    }
    tv::Dialog::HandleEvent(event);
}

std::uint16_t TPortMonitor::GetHelpCtx() const {
    return prompting_ ? tv::Dialog::GetHelpCtx() : HelpCtx();
}

void TPortMonitor::WindowTitleChanged(std::string_view title) {
    SetTitle(std::string(title));
    DrawView();
    ShowProgress();
}

void TPortMonitor::OutputHistoryChanged(const board::LineHistory& history) {
    output_->Show(history);
}

void TPortMonitor::InputHistoryChanged(const board::LineHistory& history) {
    input_->Show(history);
}

void TPortMonitor::InfoTextChanged(std::string_view text) {
    // Told on every shown transfer, mostly with the text already shown: only a new text is
    // copied and asks for a redraw.
    if (info_->Text() != text) {
        info_->SetText(std::string(text));
    }
    ShowProgress();
}

void TPortMonitor::ShowProgress() {
    tv::Application* app = App();
    // Once a signal ends the program the terminal has been given back: nothing more is drawn.
    if (app != nullptr && !pc::ExitGuard::InterruptPending()) {
        app->DrawWhileBusy();
    }
}

board::PromptAnswer TPortMonitor::Prompt() {
    if (Owner() == nullptr || pc::ExitGuard::InterruptPending()) {
        return board::PromptAnswer::Cancel;
    }
    // Whatever the user chose at an earlier prompt, this one starts on OK.
    SetCurrent(goOn_);
    prompting_ = true;
    const std::uint16_t answer = Owner()->ExecView(*this);
    prompting_ = false;
    SetCurrent(goOn_);
    switch (answer) {
    case tv::cmYes:
        return board::PromptAnswer::StopPrompting;
    case tv::cmCancel:
        return board::PromptAnswer::Cancel;
    default:
        return board::PromptAnswer::GoOn;
    }
}

} // namespace app
