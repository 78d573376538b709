#pragma once
// A console for tests: output and diagnostics collected in memory, key presses from a script.
#include "pc/console/Console.h"
#include "pc/console/LineBreakFilter.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pc {

class MemoryConsole : public Console {
public:
    // Keys is the number of key presses the script holds; after them input has ended.
    explicit MemoryConsole(std::size_t keys = 0, bool outputIsTerminal = false)
        : keysLeft_(keys), outputIsTerminal_(outputIsTerminal) {}

    void Write(std::string_view text) override { output_ += filter_.Filter(text); }
    void Diagnostic(std::string_view line) override { diagnostics_.emplace_back(line); }
    bool WaitKey() override;
    bool OutputIsTerminal() const override { return outputIsTerminal_; }

    // Program output so far, line breaks already turned into "\n".
    std::string Output() {
        output_ += filter_.Flush();
        return output_;
    }
    const std::vector<std::string>& Diagnostics() const { return diagnostics_; }
    // The key waits so far, and where in the output each one happened.
    std::size_t KeyWaits() const { return waitPositions_.size(); }
    const std::vector<std::size_t>& KeyWaitPositions() const { return waitPositions_; }

private:
    LineBreakFilter filter_;
    std::string output_;
    std::vector<std::string> diagnostics_;
    std::vector<std::size_t> waitPositions_;
    std::size_t keysLeft_;
    bool outputIsTerminal_;
};

} // namespace pc
