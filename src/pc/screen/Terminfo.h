#pragma once
// The one number of the terminal's terminfo entry the screen asks for, read from the compiled
// entry (term(5)) as the curses library would find it, without linking one.
#include <string>
#include <vector>

namespace pc {

// The folders an entry is looked for in, in order: $TERMINFO, ~/.terminfo, the folders of
// $TERMINFO_DIRS (an empty one meaning the system's), then the system's own.
std::vector<std::string> TerminfoFolders(const char* terminfo, const char* home,
                                         const char* terminfoDirs);
// The "colors" capability of the entry for term; 0 where no entry is found, it cannot be read
// or it does not say.
int TerminfoColours(const std::string& term, const std::vector<std::string>& folders);
// The entry's "colors" from its compiled bytes (legacy or 32-bit number format); 0 as above.
int ColoursOfCompiledEntry(const std::string& bytes);

} // namespace pc
