#pragma once
// A gettext catalogue (.po) as its entries: what the build compiles into the programs and what
// the catalogue checks compare with the texts marked in the code.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pocompile {

struct PoEntry {
    std::string context;
    std::string id;
    std::optional<std::string> plural_id;
    std::vector<std::string> texts; // msgstr, or msgstr[0], msgstr[1], ...
    bool fuzzy = false;
    int line = 0; // where the entry starts, for messages
};

struct PoFile {
    std::map<std::string, std::string> header; // "Plural-Forms" -> "nplurals=2; ..."
    std::vector<PoEntry> entries;              // without the header and obsolete entries
};

// Reads a catalogue's text. On a malformed line, error is set to "line N: what" and the
// entries read so far are returned.
PoFile ParsePo(const std::string& text, std::string& error);

} // namespace pocompile
