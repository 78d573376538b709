#pragma once
// The readable help source and its compiler (used by the helpc tool at build time).
//
//   # a comment line (## at the start of a line gives a text line starting with #)
//   .topic 1 index          starts topic 1; the name "index" is optional
//   .topic 9,11 files       one topic shown for help contexts 9 and 11
//   Lines of text are joined into a paragraph that the viewer reflows to its width;
//   an empty line ends the paragraph and stays as an empty line.
//    A line that starts with a blank is shown as it stands.
//   A cross-reference: {text shown|12} or {text shown|files}; {{ and }} give braces.
//   .. at the start of a line gives a text line starting with a dot.
//
// The compiler refuses a broken source with the line number of the first fault: text before
// the first topic, a bad or repeated topic number or name, an unknown directive, a malformed
// cross-reference or one to a topic the source does not define, text that is not UTF-8.
#include "tv/help/HelpFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

struct HelpSourceError {
    int line = 0; // 1-based
    std::string message;
};

struct HelpCompileResult {
    std::vector<HelpFileEntry> entries; // in source order; empty on error
    std::optional<HelpSourceError> error;
};

HelpCompileResult CompileHelpSource(std::string_view source);

} // namespace tv
