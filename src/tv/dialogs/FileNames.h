#pragma once
// What the file dialog knows without drawing anything: wildcard matching, directory listings,
// the information line of an entry, and the meaning of a name the user confirmed.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// Matches name against a wildcard (* any run, ? any one character) without regard to case
// of ASCII letters. As users of DOS names expect, a wildcard ending in ".*" also matches
// names without a dot ("*.*" matches every name).
bool WildcardMatch(std::string_view wildcard, std::string_view name);

bool HasWildcard(std::string_view text);

struct FileEntry {
    std::string name;        // as on disk; ".." for the parent entry
    bool directory = false;  // also true for the parent entry
    std::uintmax_t size = 0; // bytes, files only
    std::time_t modified = 0;
    // The text in the file list: directories end in a slash ("../" for the parent).
    std::string ListText() const { return directory ? name + "/" : name; }
};

struct DirectoryListing {
    // The parent entry first (none at the root), then directories, then the files that match
    // the wildcard, each group sorted by name without regard to case. Names starting with a
    // dot are hidden unless the wildcard starts with a dot.
    std::vector<FileEntry> entries;
    bool tooMany = false; // more entries than the limit; the list is cut at the limit
};

// Lists directory (an absolute path); nothing when it cannot be read.
std::optional<DirectoryListing> ListDirectory(const std::string& directory,
                                              std::string_view wildcard, std::size_t limit);

// Cells of the name in the information line; a longer name is cut and ends in the cut mark.
inline constexpr int kInfoNameWidth = 12;
// The information line for an entry modified at local time `when`:
//   " %-12s %-9d %2d.%2d. %4d  %2d:%02d%cm" for a file, and with "Adresar" in a seven-column
// second field followed by three blanks for a directory; hours on the 12-hour clock. The name
// field counts cells, not bytes.
std::string FileInfoLine(const FileEntry& entry, const std::tm& when);
// The same with the entry's own modification time in the local time zone.
std::string FileInfoLine(const FileEntry& entry);

// What a confirmed name means, relative to the dialog's directory.
struct NameMeaning {
    enum class Kind {
        File,         // path is the chosen file as a full path
        Directory,    // path is an existing directory to show
        Wildcard,     // path is the directory to show, wildcard the new wildcard
        BadName,      // "Chybne jmeno souboru !"
        BadDirectory, // "Chybny adresar !"
        NoDrive,      // a DOS drive letter ("Disk X: v systemu neni !"); drive holds it
    };
    Kind kind = Kind::BadName;
    std::string path;
    std::string wildcard;
    char drive = 0;
};

// typed is what stands in the name line; directory is the absolute directory the dialog
// shows. Relative names are taken from that directory; "." and ".." are resolved.
NameMeaning InterpretFileName(std::string_view typed, const std::string& directory);

} // namespace tv
