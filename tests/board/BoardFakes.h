#pragma once
// Fakes at the board driver's seams: a port bus that records every transfer the board latches
// (and answers status reads from a function of the board's lines), a console that keeps
// nothing, and a port monitor that records what it is told and answers prompts from a script.
#include "board/LineHistory.h"
#include "board/StepMonitor.h"
#include "pc/clock/Clock.h"
#include "pc/console/Console.h"
#include "pc/ports/BoardWiring.h"
#include "pc/ports/PortBus.h"
#include "support/BoardStatus.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace board_test {

// One transfer as the board latched it: DataByte on STROBE falling, ControlByte on rising.
struct Transfer {
    std::uint8_t DataByte = 0;
    std::uint8_t ControlByte = 0;
    std::uint8_t PortLines = 0;
    std::uint64_t strobeLowMicros = 0; // when the first control write took STROBE low
    int stretch = 0; // the outermost timed stretch it was sent in (numbered from 1), or 0
};

// "DD CC PP" in hex, so a failing sequence reads like the board's tables.
inline std::string Text(const Transfer& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", t.DataByte, t.ControlByte, t.PortLines);
    return text;
}

// Status register value whose ReadNibble is the given upper nibble (bits 7-4), with RDY/BSY.
inline std::uint8_t StatusFor(std::uint8_t nibble, bool ready) {
    return test_support::StatusShowing(nibble >> 4, ready);
}

class RecordingBus : public pc::PortBus {
public:
    static constexpr std::uint16_t kBase = pc::kParallelPortBases[0];

    // With a board behind it, every access also goes to that board and status reads answer
    // from it.
    explicit RecordingBus(pc::Clock& clock, pc::PortBus* board = nullptr)
        : clock_(clock), board_(board) {}

    // Answers status reads; by default a ready chip whose P1 reads 0xFF.
    std::function<std::uint8_t(const RecordingBus&)> status = [](const RecordingBus&) {
        return StatusFor(0xF0, true);
    };

    void Out(std::uint16_t address, std::uint8_t value) override {
        if (board_ != nullptr) {
            board_->Out(address, value);
        }
        if (address == pc::RegisterAddress(kBase, pc::PortRegister::Data)) {
            dataLines_ = value;
        } else if (address == pc::RegisterAddress(kBase, pc::PortRegister::Control)) {
            if (pc::PinLevel(value, pc::wiring::kRegisterClockPin) == 0) {
                // The pin levels back from the register value (the conversion is its own
                // inverse).
                const std::uint8_t portLines = pc::ControlRegisterValue(value, true);
                pending_ = Transfer{dataLines_, 0, portLines, clock_.MonotonicMicros(),
                                    stretchDepth_ > 0 ? stretches : 0};
            } else {
                pending_.ControlByte = dataLines_;
                transfers.push_back(pending_);
            }
        } else {
            ++strayWrites;
        }
    }

    std::uint8_t In(std::uint16_t address) override {
        if (address != pc::RegisterAddress(kBase, pc::PortRegister::Status)) {
            return 0xFF;
        }
        ++statusReads;
        if (onStatusRead) {
            onStatusRead();
        }
        return board_ != nullptr ? board_->In(address) : status(*this);
    }

    // The byte the chip would present on P1 holding `value`, through the multiplexer half the
    // last transfer selected.
    std::uint8_t NibbleOf(std::uint8_t value) const {
        const bool upper =
            !transfers.empty() && (transfers.back().ControlByte & pc::wiring::kNibbleSelect) != 0;
        return upper ? (value & 0xF0) : static_cast<std::uint8_t>(value << 4);
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Transfer& t : transfers) {
            out.push_back(Text(t));
        }
        return out;
    }

    std::string PortFailure(std::uint16_t) override { return failure; }
    void BeginTimedStretch() override {
        if (stretchDepth_++ == 0) {
            ++stretches;
        }
    }
    void EndTimedStretch() override { --stretchDepth_; }
    void CommitRecords() override {
        if (onCommit) {
            onCommit();
        }
    }

    std::function<void()> onStatusRead; // before each status read is answered
    std::function<void()> onCommit;     // when the records are committed
    std::string failure;                // what PortFailure reports
    std::vector<Transfer> transfers;
    int statusReads = 0;
    int strayWrites = 0;
    int stretches = 0; // outermost timed stretches begun

private:
    pc::Clock& clock_;
    pc::PortBus* board_;
    std::uint8_t dataLines_ = 0;
    Transfer pending_;
    int stretchDepth_ = 0;
};

// Catches a signal in place of the default action (ending the test program) for as long as it
// lives; installed before the program's exit guard, it is what the guard hands the signal on to.
class SignalCatcher {
public:
    explicit SignalCatcher(int signal) : signal_(signal) {
        caught = 0;
        struct sigaction action {};
        action.sa_handler = [](int) { ++caught; };
        sigaction(signal_, &action, &previous_);
    }
    ~SignalCatcher() { sigaction(signal_, &previous_, nullptr); }
    SignalCatcher(const SignalCatcher&) = delete;
    SignalCatcher& operator=(const SignalCatcher&) = delete;

    static inline std::atomic<int> caught{0};

private:
    int signal_;
    struct sigaction previous_ {};
};

class SilentConsole : public pc::Console {
public:
    void Write(std::string_view) override {}
    void Diagnostic(std::string_view) override {}
    bool WaitKey() override { return false; }
    bool OutputIsTerminal() const override { return false; }
};

class ScriptedMonitor : public board::StepMonitor {
public:
    void WindowTitleChanged(std::string_view title) override { titles.emplace_back(title); }
    void OutputHistoryChanged(const board::LineHistory&) override { ++outputChanges; }
    void InputHistoryChanged(const board::LineHistory&) override { ++inputChanges; }
    void InfoTextChanged(std::string_view text) override { infoTexts.emplace_back(text); }
    board::PromptAnswer Prompt() override {
        ++prompts;
        if (onPrompt) {
            onPrompt();
        }
        if (answers.empty()) {
            return board::PromptAnswer::GoOn;
        }
        const board::PromptAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<board::PromptAnswer> answers; // then GoOn for ever
    std::function<void()> onPrompt;
    int prompts = 0;
    std::vector<std::string> titles;
    std::vector<std::string> infoTexts;
    int outputChanges = 0;
    int inputChanges = 0;
};

} // namespace board_test
