#pragma once
// Where the running program's executable lies, for the files kept beside it (the help file).
#include <string>

namespace app {

// The directory of the running executable with a trailing "/", or an empty text when the
// system does not say (the help file is then looked for in the current directory).
std::string ProgramDirectory();

} // namespace app
