#pragma once
// The fixed texts cipovar writes to the console before anything else: the banner and the usage
// text.
#include "pc/console/Console.h"

namespace app {

// The two title lines, the first underlined by half blocks like a shadow, and the credit line.
void WriteBanner(pc::Console& console);

// How to call the program, one line per option.
void WriteUsage(pc::Console& console);

} // namespace app
