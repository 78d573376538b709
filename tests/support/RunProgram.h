#pragma once
// The one way the tests run a program: started from a forked process in a directory of the
// test's, with variables set or removed on top of the test's environment, standard input from a
// text (or nothing), standard output and error gathered through files of a scratch directory
// the caller owns (or standard output through a pipe the caller reads). RunProgram runs it to
// its end; StartProgram and WaitProgram let a test act on a program while it runs.
#include "support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test_support {

struct Finished {
    int exitCode = -1; // -1 when the program ended by a signal
    int signal = 0;    // the signal that ended it
    std::string out;
    std::string err;
};

// Variables set (a value) or removed (no value) for the program.
class Environment {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    Environment() = default;
    Environment(std::initializer_list<Entry> entries) : entries_(entries) {}
    // Variables that are only set.
    Environment(const std::vector<std::pair<std::string, std::string>>& values)
        : entries_(values.begin(), values.end()) {}

    void Set(const std::string& name, std::optional<std::string> value) {
        entries_.emplace_back(name, std::move(value));
    }
    void Add(const Environment& more) {
        entries_.insert(entries_.end(), more.entries_.begin(), more.entries_.end());
    }
    const std::vector<Entry>& Entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

struct ProgramOptions {
    std::string directory; // empty: the test's own
    Environment environment;
    std::string input;            // standard input, from a pipe closed after it
    bool outputToPipe = false;    // standard output to a pipe: Started::output reads it
    bool ownProcessGroup = false; // a stop or a signal to its group reaches it alone
    bool noCoreDump = false;      // a signal that would leave a core file does not
    rlim_t cpuSeconds = 0;        // a soft CPU-time limit (SIGXCPU), as `ulimit -S -t` sets it
    rlim_t cpuHardSeconds = 0;    // soft and hard CPU-time limits, as bash's `ulimit -t` sets them
    rlim_t fileBytes = 0;         // a soft limit on the size of files written (`ulimit -S -f`)
    unsigned alarmSeconds = 0;    // a deadline for a run that may hang: SIGALRM ends it
    bool closeOutputs = false;    // standard output and error closed, as a daemon's may be
};

struct Started {
    pid_t pid = -1;
    int output = -1; // the pipe's reading end with outputToPipe, owned by the caller
    std::string outFile;
    std::string errFile;
};

// A text as one word for sh.
inline std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// The full path of a program found on PATH, or an empty text.
inline std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream directories(path != nullptr ? path : "/usr/bin:/bin");
    std::string directory;
    while (std::getline(directories, directory, ':')) {
        const std::string candidate = (std::filesystem::path(directory) / name).string();
        if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return {};
}

// Replaces the calling (child) process by binary (looked for on PATH when it names no
// directory) with these arguments after its own name; ends the child with status 127 when the
// binary cannot be run.
[[noreturn]] inline void ExecProgram(const char* binary,
                                     const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(binary, argv.data());
    _exit(127);
}

inline Started StartProgram(const std::string& binary, const std::vector<std::string>& arguments,
                            const std::string& scratch, const ProgramOptions& options = {}) {
    // Runs that overlap in one scratch directory keep their files apart.
    static int runs = 0;
    const std::string run = scratch + "/run-" + std::to_string(++runs);
    Started started;
    started.outFile = run + "-stdout.txt";
    started.errFile = run + "-stderr.txt";
    int input[2];
    int output[2] = {-1, -1};
    if (pipe(input) != 0 || (options.outputToPipe && pipe(output) != 0)) {
        return started;
    }
    const pid_t child = fork();
    if (child == 0) {
        if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
            _exit(127);
        }
        if (options.ownProcessGroup) {
            setpgid(0, 0);
        }
        if (options.noCoreDump) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
        }
        if (options.cpuSeconds > 0) {
            const rlimit cpu{options.cpuSeconds, RLIM_INFINITY};
            setrlimit(RLIMIT_CPU, &cpu);
        }
        if (options.cpuHardSeconds > 0) {
            const rlimit cpu{options.cpuHardSeconds, options.cpuHardSeconds};
            setrlimit(RLIMIT_CPU, &cpu);
        }
        if (options.fileBytes > 0) {
            const rlimit size{options.fileBytes, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        for (const auto& [name, value] : options.environment.Entries()) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        dup2(input[0], 0);
        close(input[0]);
        close(input[1]);
        if (options.outputToPipe) {
            dup2(output[1], 1);
            close(output[0]);
            close(output[1]);
        } else {
            dup2(open(started.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        }
        dup2(open(started.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        if (options.closeOutputs) {
            close(1);
            close(2);
        }
        if (options.alarmSeconds > 0) {
            alarm(options.alarmSeconds); // kept across the exec
        }
        ExecProgram(binary.c_str(), arguments);
    }
    close(input[0]);
    if (!options.input.empty()) {
        // A program that ends without reading its input must not end the test by SIGPIPE.
        const sighandler_t before = signal(SIGPIPE, SIG_IGN);
        [[maybe_unused]] const ssize_t written =
            write(input[1], options.input.data(), options.input.size());
        signal(SIGPIPE, before);
    }
    close(input[1]);
    if (options.outputToPipe) {
        close(output[1]);
        started.output = output[0];
    }
    started.pid = child;
    return started;
}

// What a program that has ended left, from its wait status.
inline Finished FinishedProgram(const Started& started, int status) {
    Finished finished;
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    finished.out = ReadAll(started.outFile);
    finished.err = ReadAll(started.errFile);
    std::filesystem::remove(started.outFile);
    std::filesystem::remove(started.errFile);
    return finished;
}

inline Finished WaitProgram(const Started& started) {
    int status = 0;
    waitpid(started.pid, &status, 0);
    return FinishedProgram(started, status);
}

inline Finished RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                           const std::string& scratch, const ProgramOptions& options) {
    return WaitProgram(StartProgram(binary, arguments, scratch, options));
}

// Runs binary in directory (empty: the test's own) with the variables of environment set on
// top of the test's, without standard input.
inline Finished RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
                           const std::string& scratch, const std::string& directory = {},
                           const Environment& environment = {}) {
    ProgramOptions options;
    options.directory = directory;
    options.environment = environment;
    return RunProgram(binary, arguments, scratch, options);
}

// A command of an outside tool (its name looked for on PATH) run to its end, for its exit code
// and what it wrote. Its output goes through files, so a tool that leaves a daemon behind (the
// first tmux command starts the server) cannot hold the test up.
inline Finished RunCommand(const std::vector<std::string>& command) {
    const TempDir scratch;
    return RunProgram(command.at(0), {command.begin() + 1, command.end()}, scratch.Path().string());
}

} // namespace test_support
