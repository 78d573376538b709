#pragma once
// Whether a stop would really stop the program. The kernel drops SIGTSTP (and the other stops
// from a terminal) sent to an orphaned process group, one where no member has a parent in
// another group of the same session: no shell is there that could continue it. That is the
// case under `tmux new-session "cipmenu"`, `xterm -e`, `setsid`.
namespace pc {

// False for an orphaned group. The members looked at are the process and its ancestors in its
// own group (a script's shell that started the program). Uses only system calls.
bool GroupCanBeContinued();

} // namespace pc
