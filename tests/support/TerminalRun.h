#pragma once
// The one way a test runs a program in a real terminal (tmux, xterm) and learns how it ended: a
// shell command line that notes the terminal's modes before the program and after it, then the
// program's exit status. The status is written last and renamed into place, so a test that sees
// status.txt finds the notes of the modes complete beside it; the shell also shows it on the
// screen ("program-exit=0").
#include "support/PollUntil.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace test_support {

inline constexpr char kModesBefore[] = "before.txt";
inline constexpr char kModesAfter[] = "after.txt";
inline constexpr char kExitStatus[] = "status.txt";

// `program` (shell syntax) run with its notes in `folder`. `noteModes` is the shell command that
// notes the terminal's modes, with {} where the file's name goes.
inline std::string RecordedTerminalRun(const std::string& program,
                                       const std::filesystem::path& folder,
                                       const std::string& noteModes = "stty -g > {}") {
    const auto file = [&folder](const std::string& name) {
        return Quoted((folder / name).string());
    };
    const auto note = [&](const std::string& name) {
        std::string command = noteModes;
        command.replace(command.find("{}"), 2, file(name));
        return command;
    };
    return note(kModesBefore) + "; " + program + "; status=$?; " + note(kModesAfter) +
           "; echo $status > " + file("status.part") + " && mv " + file("status.part") + " " +
           file(kExitStatus) + "; echo program-exit=$status";
}

// The exit status the run noted in folder, waiting for it up to the deadline; none when it never
// came.
inline std::optional<int>
RecordedExitStatus(const std::filesystem::path& folder,
                   PollClock::duration patience = std::chrono::seconds(30)) {
    if (!PollUntil(Within(patience),
                   [&folder] { return std::filesystem::exists(folder / kExitStatus); })) {
        return std::nullopt;
    }
    return std::stoi(ReadAll(folder / kExitStatus));
}

} // namespace test_support
