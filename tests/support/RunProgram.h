#pragma once
// Runs a program to its end from a test, without a terminal and with no standard input, and
// gives its exit code and what it wrote; finds the outside tools some tests need on PATH.
#include "support/ExecProgram.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test_process {

struct Finished {
    int exitCode = -1; // -1 when the program ended by a signal
    std::string out;
    std::string err;
};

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

// Runs binary in directory (empty: the test's own) with the variables of environment set on
// top of the test's; standard output and error are gathered through files of scratch, a
// directory the caller owns.
inline Finished
RunProgram(const std::string& binary, const std::vector<std::string>& arguments,
           const std::string& scratch, const std::string& directory = {},
           const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    const std::string outFile = scratch + "/run-stdout.txt";
    const std::string errFile = scratch + "/run-stderr.txt";
    const pid_t child = fork();
    if (child == 0) {
        if (!directory.empty() && chdir(directory.c_str()) != 0) {
            _exit(127);
        }
        for (const auto& [name, value] : environment) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
        dup2(open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
        ExecProgram(binary.c_str(), arguments);
    }
    int status = 0;
    waitpid(child, &status, 0);
    Finished finished;
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    finished.out = testing_files::ReadAll(outFile);
    finished.err = testing_files::ReadAll(errFile);
    std::filesystem::remove(outFile);
    std::filesystem::remove(errFile);
    return finished;
}

} // namespace test_process
