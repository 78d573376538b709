#pragma once
// A limit on the processor time (ulimit -t) ends a process by SIGKILL at its hard value, which
// nothing can catch; only the soft value's SIGXCPU lets the program power the chip down and
// end by it. A shell's `ulimit -t N` sets both to N, so the soft limit is brought down to at
// least a second below a finite hard one, where it is not already: the SIGXCPU then comes
// first. A hard limit of 1 s leaves no room (a soft limit of 0 would end the program at once):
// both come together, and where the SIGKILL wins, the program's guardian powers the chip down.
namespace pc {

void LowerSoftCpuLimit();

} // namespace pc
