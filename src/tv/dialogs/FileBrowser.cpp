#include "tv/dialogs/FileBrowser.h"

namespace tv {

std::string NoDriveText(char drive) {
    return pc::Fill(pc::Tr("Disk {1}: v systemu neni !"), std::string(1, drive));
}

FileBrowser::FileBrowser(std::string directory, std::string wildcard, std::size_t limit)
    : directory_(std::move(directory)), wildcard_(std::move(wildcard)), limit_(limit) {}

std::string FileBrowser::Refresh() {
    const std::string error = ChangeTo(directory_, wildcard_);
    if (error == pc::Tr(kBadDirectoryText)) {
        entries_.clear();
    }
    return error;
}

std::string FileBrowser::ChangeTo(const std::string& directory, const std::string& wildcard) {
    auto listing = ListDirectory(directory, wildcard, limit_);
    if (!listing) {
        return pc::Tr(kBadDirectoryText); // stays where it was
    }
    directory_ = directory;
    wildcard_ = wildcard;
    entries_ = std::move(listing->entries);
    return listing->tooMany ? pc::Tr(kTooManyFilesText) : "";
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
        outcome.error = pc::Tr(kBadFileNameText);
        break;
    case NameMeaning::Kind::BadDirectory:
        outcome.error = pc::Tr(kBadDirectoryText);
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
