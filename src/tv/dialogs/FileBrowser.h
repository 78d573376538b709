#pragma once
// The file dialog's state apart from its controls: the directory and wildcard shown, the
// entries of the file list, and what confirming a name does (accept a full path, change the
// directory or wildcard, or refuse with the text of an error box).
#include "pc/language/Translate.h"
#include "tv/dialogs/FileNames.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

// The texts of the error boxes, shown in the current language (pc::Tr).
inline constexpr const char* kBadFileNameText = pc::TrMark("Chybne jmeno souboru !");
inline constexpr const char* kBadDirectoryText = pc::TrMark("Chybny adresar !");
inline constexpr const char* kTooManyFilesText = pc::TrMark("Prilis mnoho souboru.");
// "Disk X: v systemu neni !", in the current language.
std::string NoDriveText(char drive);

class FileBrowser {
public:
    // The file list holds at most this many entries.
    static constexpr std::size_t kDefaultLimit = 4096;

    // directory is absolute. Call Refresh to read it.
    FileBrowser(std::string directory, std::string wildcard, std::size_t limit = kDefaultLimit);

    const std::string& Directory() const { return directory_; }
    const std::string& Wildcard() const { return wildcard_; }
    const std::vector<FileEntry>& Entries() const { return entries_; }

    // Reads the directory again. Returns the text of the error box to show (in the current
    // language), or an empty text:
    // "Prilis mnoho souboru." when the list was cut, "Chybny adresar !" when it cannot be read
    // (the list is then empty).
    std::string Refresh();

    struct Outcome {
        bool accepted = false; // path is the chosen file
        std::string path;
        std::string error; // the text of the error box to show, if any
    };
    // Confirming typed (the name line's text): a file name is accepted as a full path; a
    // directory is entered; a wildcard (with an optional directory) is taken and listed;
    // anything else is refused with its error text and the dialog stays as it was.
    Outcome Confirm(std::string_view typed);

    // What the name line shows when an entry is focused in the list: a file its name, a
    // directory its name with a slash and the wildcard, so confirming it enters it.
    std::string NameLineText(const FileEntry& entry) const;

private:
    std::string ChangeTo(const std::string& directory, const std::string& wildcard);

    std::string directory_;
    std::string wildcard_;
    std::size_t limit_;
    std::vector<FileEntry> entries_;
};

} // namespace tv
