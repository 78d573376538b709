#pragma once
// A help file compiled from source text in memory and read back, the way the program reads
// the file helpc writes.
#include "tv/help/HelpFile.h"
#include "tv/help/HelpSource.h"

#include <string>
#include <string_view>

namespace tv {

inline HelpFile HelpFromSource(std::string_view source) {
    std::string error;
    return *HelpFile::Parse(EncodeHelpFile(CompileHelpSource(source).entries), error);
}

} // namespace tv
