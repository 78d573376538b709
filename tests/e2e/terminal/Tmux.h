#pragma once
// A private tmux server with one window running one command, for tests that need a real
// terminal: keys go in with send-keys, the screen comes back with capture-pane. Waiting polls
// the pane with a bounded timeout instead of sleeping a guessed time.
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace terminal_test {

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs a program with arguments (no shell) and collects its standard output. A program that
// leaves a daemon behind (the first tmux command starts the server) must not be read from:
// the daemon would hold the pipe open for ever.
inline RunResult Run(const std::vector<std::string>& args, bool collect = true) {
    RunResult result;
    int out[2];
    if (::pipe(out) != 0) {
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (collect) {
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addclose(&actions, out[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    char chunk[4096];
    ssize_t n = 0;
    while ((n = ::read(out[0], chunk, sizeof chunk)) > 0) {
        result.output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool TmuxAvailable() {
    return Run({"tmux", "-V"}).status == 0;
}

class Tmux {
public:
    Tmux(const std::string& command, int width, int height, const std::filesystem::path& dir)
        : socket_("cipovar-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(Counter()++)),
          config_(dir / "tmux.conf") {
        if (FILE* file = std::fopen(config_.c_str(), "w")) {
            // No status line (the pane is the whole window); no delay of tmux's own after Esc.
            std::fputs("set -g status off\nset -s escape-time 0\n", file);
            std::fclose(file);
        }
        started_ = Tmux::Command({"new-session", "-d", "-s", "main", "-x", std::to_string(width),
                                  "-y", std::to_string(height), command},
                                 false)
                       .status == 0;
    }
    ~Tmux() { Command({"kill-server"}, false); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    bool Started() const { return started_; }

    RunResult Command(std::vector<std::string> args, bool collect = true) const {
        std::vector<std::string> full = {"tmux", "-u", "-L", socket_, "-f", config_.string()};
        full.insert(full.end(), args.begin(), args.end());
        return Run(full, collect);
    }
    std::string Capture() const { return Command({"capture-pane", "-p", "-t", "main"}).output; }
    void SendKeys(const std::vector<std::string>& keys) const {
        std::vector<std::string> args = {"send-keys", "-t", "main"};
        args.insert(args.end(), keys.begin(), keys.end());
        Command(args);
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
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            last_ = Capture();
            if (last_.find(text) != std::string::npos) {
                return true;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    const std::string& LastScreen() const { return last_; }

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

} // namespace terminal_test
