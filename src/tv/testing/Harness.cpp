#include "tv/testing/Harness.h"

#include "tv/Text.h"

#include <gtest/gtest.h>

namespace tv::testing {

std::optional<pc::InputEvent> ScriptedScreen::Poll(int timeoutMillis) {
    if (!InputPending() && onStarved_) {
        onStarved_();
    }
    return pc::MemoryScreen::Poll(timeoutMillis);
}

Harness::Harness(int width, int height, bool colour)
    : screen_(std::make_unique<ScriptedScreen>(width, height, colour, [this] { Starved(); })) {
    screen_->AttachClock(&clock_);
}

Harness::~Harness() = default;

Application& Harness::App() {
    if (app_ == nullptr) {
        ownApp_ = std::make_unique<Application>(*screen_, clock_);
        ownApp_->Initialise();
        app_ = ownApp_.get();
    }
    return *app_;
}

void Harness::Key(std::uint16_t keyCode, std::uint8_t shiftState) {
    // Alt codes carry no character; the BIOS reports them with Alt held.
    if ((keyCode & 0xFF) == 0 && LetterOfAltKey(keyCode) != 0 && shiftState == 0) {
        shiftState = pc::kAlt;
    }
    screen_->PushKey(keyCode, shiftState);
}

void Harness::Keys(std::initializer_list<std::uint16_t> keyCodes) {
    for (std::uint16_t code : keyCodes) {
        Key(code);
    }
}

void Harness::Type(std::string_view utf8) {
    screen_->PushText(utf8);
}

void Harness::Click(int x, int y, bool doubleClick) {
    screen_->PushClick(x, y, doubleClick);
}

void Harness::Mouse(pc::InputKind kind, int x, int y, std::uint8_t buttons) {
    screen_->PushMouse(kind, x, y, buttons);
}

void Harness::Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
}

void Harness::Starved() {
    if (!running_) {
        return;
    }
    // Let the application find no input once, so that its idle step has run and the screen
    // shows its result, before the next step looks at it.
    if (!idledOnce_) {
        idledOnce_ = true;
        return;
    }
    idledOnce_ = false;
    if (!steps_.empty()) {
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
        return;
    }
    if (!screen_->InputPending()) {
        endedByScript_ = true;
        App().Terminate();
    }
}

void Harness::Begin() {
    App();
    running_ = true;
    idledOnce_ = false;
    endedByScript_ = false;
    app_->ClearTermination();
}

void Harness::End() {
    running_ = false;
    app_->ClearTermination();
    if (!steps_.empty()) {
        ADD_FAILURE() << steps_.size() << " scripted step(s) never ran: the run ended first";
        steps_.clear();
    }
}

std::uint16_t Harness::Exec(View& view, Group* owner) {
    Begin();
    Group& in = owner != nullptr ? *owner : static_cast<Group&>(*app_);
    const std::uint16_t result = in.ExecView(view);
    End();
    return result;
}

std::uint16_t Harness::Run() {
    Begin();
    const std::uint16_t result = app_->Run();
    End();
    return result;
}

std::string Harness::Row(int y) const {
    return screen_->ShownRow(y);
}

std::string Harness::Cells(int x, int y, int width) const {
    std::string out;
    for (int i = 0; i < width; ++i) {
        pc::AppendUtf8(out, screen_->Shown().Get(x + i, y).glyph);
    }
    return out;
}

std::string Harness::Text() const {
    std::string all;
    for (int y = 0; y < Height(); ++y) {
        std::string row = Row(y);
        while (!row.empty() && row.back() == ' ') {
            row.pop_back();
        }
        all += row;
        all += '\n';
    }
    return all;
}

int Harness::FindInRow(int y, std::string_view text) const {
    const std::u32string row = DecodeUtf8(Row(y));
    const std::size_t at = row.find(DecodeUtf8(text));
    return at == std::u32string::npos ? -1 : static_cast<int>(at);
}

int Harness::FindRow(std::string_view text) const {
    for (int y = 0; y < Height(); ++y) {
        if (FindInRow(y, text) >= 0) {
            return y;
        }
    }
    return -1;
}

std::uint8_t Harness::Attr(int x, int y) const {
    return screen_->Shown().Get(x, y).attr;
}

char32_t Harness::Glyph(int x, int y) const {
    return screen_->Shown().Get(x, y).glyph;
}

int Harness::Width() const {
    return screen_->Shown().Width();
}

int Harness::Height() const {
    return screen_->Shown().Height();
}

} // namespace tv::testing
