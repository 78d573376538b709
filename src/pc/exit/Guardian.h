#pragma once
// A small process that outlives the program for the endings nobody can catch (kill -9, the
// out-of-memory killer, a hard CPU limit, a crash that skips every handler): forked from the
// program, it waits on a pipe whose writing end only the program holds. When that end closes
// without the program having said that it ended in order, the kernel has ended it, and the
// guardian runs its action (in its own copy of the program's memory, with the descriptors it
// kept, such as a port's device and the trace) and exits.
//
// The guardian keeps nothing else of the program's: its other descriptors are closed (a pipe
// of the program's output reaches its end when the program does), standard input and output
// lead nowhere, every signal a terminal or a shell sends to the program's group is ignored, and
// it runs at the normal priority whatever the program had.
#include <functional>
#include <sys/types.h>
#include <vector>

namespace pc {

class Guardian {
public:
    using Action = std::function<void()>;

    Guardian() = default;
    // Says the program ended in order, so the guardian ends at once.
    ~Guardian();
    Guardian(const Guardian&) = delete;
    Guardian& operator=(const Guardian&) = delete;

    // Starts a guardian that keeps the descriptors `kept` and runs `orphaned` if the program
    // dies without saying it ended in order; one started before is ended first. False when no
    // process could be made.
    bool Start(const std::vector<int>& kept, Action orphaned);
    // The program ends in order: the guardian ends without acting. Uses only system calls.
    void Release();
    bool Running() const { return pid_ > 0; }

private:
    [[noreturn]] static void Guard(int pipe, const std::vector<int>& kept, const Action& orphaned);

    pid_t pid_ = -1;
    int pipe_ = -1; // the writing end
};

} // namespace pc
