#pragma once
// The last step of starting a program from a forked test process.
#include <string>
#include <unistd.h>
#include <vector>

namespace test_process {

// Replaces the calling (child) process by binary with these arguments after its own name; ends
// the child with status 127 when the binary cannot be run.
[[noreturn]] inline void ExecProgram(const char* binary,
                                     const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(binary)};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execv(binary, argv.data());
    _exit(127);
}

} // namespace test_process
