#pragma once
// Where the running program's executable lies, for the files kept beside it (the help file).
#include <string>

namespace app {

// The directory of the running executable with a trailing "/", or an empty text when the
// system does not say (the help file is then looked for in the current directory).
std::string ProgramDirectory();

// A file the program ships, named by its base name: beside the executable (the build tree, or a
// copy the user put there) when it is there, else in the installed data directory, share/cipovar
// beside the executable's bin directory, when it is there; beside the executable otherwise.
std::string ProgramFile(const std::string& programDirectory, const std::string& name);

} // namespace app
