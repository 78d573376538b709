#pragma once
// A program started with standard input, output or error closed (`>&- 2>&-`) would give those
// numbers to the first files it opens: its texts would go into the port trace, the simulated
// chip's lock file or the parallel port's device itself. Called first thing in main, this
// puts /dev/null on each of descriptors 0, 1 and 2 that is closed, so that they stay taken.
namespace pc {

// False when a closed one could not be filled (no /dev/null): nothing can safely be written
// then, and the program should end at once.
[[nodiscard]] bool FillClosedStandardDescriptors();

} // namespace pc
