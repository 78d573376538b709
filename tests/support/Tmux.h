#pragma once
// The one tmux driver of the tests and benchmarks: a private tmux server with one window running
// one command, for runs that need a real terminal. Keys go in with send-keys, the screen comes
// back with capture-pane; waiting polls the pane against a deadline.
#include "support/PollUntil.h"
#include "support/RunProgram.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace test_support {

inline bool TmuxAvailable() {
    return RunCommand({"tmux", "-V"}).exitCode == 0;
}

class Tmux {
public:
    // The window is width x height with no status line; tmux adds no delay of its own after Esc.
    // Its configuration file lies in dir.
    Tmux(const std::string& command, int width, int height, const std::filesystem::path& dir)
        : socket_("cipovar-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++)),
          config_(dir / "tmux.conf") {
        if (FILE* file = std::fopen(config_.c_str(), "w")) {
            std::fputs("set -g status off\nset -s escape-time 0\n", file);
            std::fclose(file);
        }
        started_ = Command({"new-session", "-d", "-s", "main", "-x", std::to_string(width), "-y",
                            std::to_string(height), command})
                       .exitCode == 0;
    }
    ~Tmux() { Kill(); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    bool Started() const { return started_; }

    Finished Command(std::vector<std::string> args) const {
        std::vector<std::string> full = {"tmux", "-u", "-L", socket_, "-f", config_.string()};
        full.insert(full.end(), args.begin(), args.end());
        return RunCommand(full);
    }
    std::string Capture() const { return Command({"capture-pane", "-p", "-t", "main"}).out; }
    // Keys by tmux's names ("Enter", "M-x", "C-c") or as text.
    void SendKeys(const std::vector<std::string>& keys) const {
        std::vector<std::string> args = {"send-keys", "-t", "main"};
        args.insert(args.end(), keys.begin(), keys.end());
        Command(args);
    }
    // Text typed as it is, with no key names read into it.
    void SendText(const std::string& text) const {
        Command({"send-keys", "-t", "main", "-l", text});
    }
    // Raw bytes, as the terminal would send them (mouse reports).
    void SendBytes(const std::string& bytes) const {
        std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
        for (unsigned char c : bytes) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02x", c);
            args.emplace_back(hex);
        }
        Command(args);
    }
    void Resize(int width, int height) const {
        Command({"resize-window", "-t", "main", "-x", std::to_string(width), "-y",
                 std::to_string(height)});
    }
    // Polls the pane until it shows the text; the screen last seen is kept for messages.
    bool WaitFor(const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return PollUntil(Within(timeout), [&] {
            last_ = Capture();
            return last_.find(text) != std::string::npos;
        });
    }
    // Polls the pane until the text has left it.
    bool WaitGone(const std::string& text,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return PollUntil(Within(timeout), [&] {
            last_ = Capture();
            return last_.find(text) == std::string::npos;
        });
    }
    const std::string& LastScreen() const { return last_; }
    // Ends the server as closing the terminal's window does: the pty goes away, and the shell
    // and the kernel send SIGHUP.
    void Kill() const { Command({"kill-server"}); }

private:
    static int& Counter() {
        static int counter = 0;
        return counter;
    }

    std::string socket_;
    std::filesystem::path config_;
    bool started_ = false;
    std::string last_;
};

} // namespace test_support
