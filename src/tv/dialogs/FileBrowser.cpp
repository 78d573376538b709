#include "tv/dialogs/FileBrowser.h"

namespace tv {

std::string NoDriveText(char drive) {
    return std::string("Disk ") + drive + ": v systemu neni !";
}

FileBrowser::FileBrowser(std::string directory, std::string wildcard, std::size_t limit)
    : directory_(std::move(directory)), wildcard_(std::move(wildcard)), limit_(limit) {}

std::string FileBrowser::Refresh() {
    const std::string error = ChangeTo(directory_, wildcard_);
    if (error == kBadDirectoryText) {
        entries_.clear();
    }
    return error;
}

std::string FileBrowser::ChangeTo(const std::string& directory, const std::string& wildcard) {
    auto listing = ListDirectory(directory, wildcard, limit_);
    if (!listing) {
        return kBadDirectoryText; // stays where it was
    }
    directory_ = directory;
    wildcard_ = wildcard;
    entries_ = std::move(listing->entries);
    return listing->tooMany ? kTooManyFilesText : "";
}

FileBrowser::Outcome FileBrowser::Confirm(std::string_view typed) {
    const NameMeaning meaning = InterpretFileName(typed, directory_);
    Outcome outcome;
    switch (meaning.kind) {
    case NameMeaning::Kind::File:
        outcome.accepted = true;
        outcome.path = meaning.path;
        break;
    case NameMeaning::Kind::Directory:
        outcome.error = ChangeTo(meaning.path, wildcard_);
        break;
    case NameMeaning::Kind::Wildcard:
        outcome.error = ChangeTo(meaning.path, meaning.wildcard);
        break;
    case NameMeaning::Kind::BadName:
        outcome.error = kBadFileNameText;
        break;
    case NameMeaning::Kind::BadDirectory:
        outcome.error = kBadDirectoryText;
        break;
    case NameMeaning::Kind::NoDrive:
        outcome.error = NoDriveText(meaning.drive);
        break;
    }
    return outcome;
}

std::string FileBrowser::NameLineText(const FileEntry& entry) const {
    return entry.directory ? entry.ListText() + wildcard_ : entry.name;
}

} // namespace tv
