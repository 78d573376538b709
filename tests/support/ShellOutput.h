#pragma once
// What a shell command line writes on its standard output, for the tests and benchmarks that
// drive outside tools (tmux) through the shell.
#include <cstdio>
#include <string>

namespace test_process {

// Empty when the shell cannot be started; the command's exit status is not looked at.
inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            out.append(buffer, n);
        }
        ::pclose(pipe);
    }
    return out;
}

} // namespace test_process
