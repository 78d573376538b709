#pragma once
// A program in a private tmux server, for the benchmarks that run one in real time: its screen,
// keys sent to it, and a wait for a text on the screen.
#include "support/ShellOutput.h"

#include <chrono>
#include <string>
#include <thread>

namespace bench {

class Terminal {
public:
    explicit Terminal(std::string tmux) : tmux_(std::move(tmux)) {}
    ~Terminal() { test_process::ShellOutput(tmux_ + " kill-server 2>/dev/null"); }
    std::string Screen() const {
        return test_process::ShellOutput(tmux_ + " capture-pane -p -t main");
    }
    void Keys(const std::string& keys) const {
        test_process::ShellOutput(tmux_ + " send-keys -t main " + keys);
    }
    // Polls until text is on the screen; false after the timeout.
    bool WaitFor(const std::string& text, double seconds = 30.0) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Screen().find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

private:
    std::string tmux_;
};

} // namespace bench
