#pragma once
// The text screen kept in memory, for tests: shown on the in-memory screen, keys from a script,
// and every text written also kept as one transcript, so that lines long scrolled away can
// still be looked at.
#include "pc/crt/Crt.h"
#include "pc/screen/MemoryScreen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pc {

class MemoryCrt : public Crt {
public:
    MemoryCrt() : MemoryCrt(std::make_unique<MemoryScreen>(kCrtColumns, kCrtRows)) {}

    // Appends keys to the script; each byte is one key press, read as a terminal would send
    // it alone.
    void PushKeys(std::string_view keys);
    // Appends one key press for each character of the UTF-8 text.
    void PushText(std::string_view text) { display_->PushText(text); }
    // The terminal changes size now (a Resize event joins the script).
    void ResizeTerminal(int width, int height) { display_->ResizeTerminal(width, height); }
    // Keys typed now, while the program is busy (see MemoryScreen::TypeAhead).
    void TypeAhead(std::string_view keys) { display_->TypeAhead(keys); }
    // Types the keys ahead as soon as the program has read `keysRead` keys (the user types on
    // before the program asks again).
    void TypeAheadAfter(int keysRead, std::string keys) {
        typeAheads_.emplace_back(keysRead, std::move(keys));
    }
    // Appends a key as the terminal's input decoder gives it.
    void PushEvent(const InputEvent& key) { display_->Push(key); }
    // Called at every key wait, before the next scripted key is taken (to look at the screen
    // or to push keys that depend on it).
    void OnKeyWait(std::function<void(MemoryCrt&)> observer) { observer_ = std::move(observer); }
    // From now on every output reports this error code.
    void FailOutput(int errorCode) { outputError_ = errorCode; }

    int OutputError() const override { return outputError_; }
    int BellCount() const { return display_->BellCount(); }
    int KeyWaits() const { return keyWaits_; }
    // Key waits that found the script empty (each was given the end of input).
    int KeysMissing() const { return keysMissing_; }
    std::size_t KeysLeft() const { return display_->InputLeft(); }
    // The screen the cells are shown on, as of the last flush (every key wait flushes).
    const MemoryScreen& Display() const { return *display_; }
    // Every character written so far, line breaks and bells included, plus the echo of
    // line input.
    const std::string& Transcript() const { return transcript_; }
    // The part of the transcript written while the output window was the band of the given
    // screen rows (without what other windows got in between).
    std::string WindowTranscript(int top, int bottom) const;
    // The screen as 25 lines of 80 characters, trailing blanks removed, joined by "\n".
    std::string ScreenText() const;

protected:
    int NextKey() override;
    void Written(std::string_view text) override;

private:
    explicit MemoryCrt(std::unique_ptr<MemoryScreen> display)
        : Crt(*display), display_(std::move(display)) {}

    std::unique_ptr<MemoryScreen> display_;
    std::function<void(MemoryCrt&)> observer_;
    std::string transcript_;
    std::map<std::pair<int, int>, std::string> windowTranscripts_;
    std::vector<std::pair<int, std::string>> typeAheads_;
    int keysRead_ = 0;
    int outputError_ = 0;
    int keyWaits_ = 0;
    int keysMissing_ = 0;
};

} // namespace pc
