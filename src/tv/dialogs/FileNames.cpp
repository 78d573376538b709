#include "tv/dialogs/FileNames.h"

#include "pc/language/Language.h"
#include "pc/language/Translate.h"
#include "tv/Text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace tv {

namespace fs = std::filesystem;

namespace {

char Fold(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool Glob(std::string_view pattern, std::string_view name) {
    // Iterative match with one remembered star: linear in practice, no recursion on
    // patterns full of stars.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool NameLess(const FileEntry& a, const FileEntry& b) {
    const auto folded = [](const std::string& s) {
        std::string out = s;
        std::transform(out.begin(), out.end(), out.begin(), Fold);
        return out;
    };
    const std::string fa = folded(a.name);
    const std::string fb = folded(b.name);
    return fa != fb ? fa < fb : a.name < b.name;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

bool WildcardMatch(std::string_view wildcard, std::string_view name) {
    if (Glob(wildcard, name)) {
        return true;
    }
    if (wildcard.ends_with(".*") && name.find('.') == std::string_view::npos) {
        return Glob(wildcard.substr(0, wildcard.size() - 2), name);
    }
    return false;
}

bool HasWildcard(std::string_view text) {
    return text.find_first_of("*?") != std::string_view::npos;
}

std::optional<DirectoryListing> ListDirectory(const std::string& directory,
                                              std::string_view wildcard, std::size_t limit) {
    std::error_code error;
    fs::directory_iterator it(directory, error);
    if (error) {
        return std::nullopt;
    }
    const bool showHidden = wildcard.starts_with('.');
    std::vector<FileEntry> directories;
    std::vector<FileEntry> files;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            return std::nullopt;
        }
        FileEntry entry;
        entry.name = it->path().filename().string();
        if (entry.name.starts_with('.') && !showHidden) {
            continue;
        }
        struct stat info {};
        const std::string full = it->path().string();
        if (::stat(full.c_str(), &info) != 0 && ::lstat(full.c_str(), &info) != 0) {
            continue; // vanished while we listed
        }
        entry.modified = info.st_mtime;
        if (S_ISDIR(info.st_mode)) {
            entry.directory = true;
            directories.push_back(std::move(entry));
        } else if (WildcardMatch(wildcard, entry.name)) {
            entry.size = static_cast<std::uintmax_t>(info.st_size);
            files.push_back(std::move(entry));
        }
    }
    std::sort(directories.begin(), directories.end(), NameLess);
    std::sort(files.begin(), files.end(), NameLess);

    DirectoryListing listing;
    const fs::path here(directory);
    if (here.lexically_normal() != here.root_path()) {
        FileEntry parent{"..", true, 0, 0};
        struct stat info {};
        if (::stat((here / "..").string().c_str(), &info) == 0) {
            parent.modified = info.st_mtime;
        }
        listing.entries.push_back(parent);
    }
    for (auto* group : {&directories, &files}) {
        for (FileEntry& entry : *group) {
            listing.entries.push_back(std::move(entry));
        }
    }
    if (listing.entries.size() > limit) {
        listing.entries.resize(limit);
        listing.tooMany = true;
    }
    return listing;
}

namespace {

// The date in the reader's order, eleven cells in both languages so that the columns stay put:
// " 5. 3. 2024" (day, month, year) in Czech, "Mar  5 2024" in English, whose readers may take
// "5. 3." for the third of May.
std::string DateText(const std::tm& when) {
    static constexpr std::array<const char*, 12> kMonths = {
        "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char date[32];
    if (pc::CurrentLanguage() == pc::Language::English && when.tm_mon >= 0 && when.tm_mon < 12) {
        std::snprintf(date, sizeof date, "%s %2d %4d",
                      kMonths[static_cast<std::size_t>(when.tm_mon)], when.tm_mday,
                      when.tm_year + 1900);
    } else {
        std::snprintf(date, sizeof date, "%2d.%2d. %4d", when.tm_mday, when.tm_mon + 1,
                      when.tm_year + 1900);
    }
    return date;
}

} // namespace

std::string FileInfoLine(const FileEntry& entry, const std::tm& when) {
    int hour = when.tm_hour % 12;
    if (hour == 0) {
        hour = 12;
    }
    const char half = when.tm_hour < 12 ? 'a' : 'p';
    // The name takes its twelve cells and no more, so that the date and time stay in view.
    std::string line = " " + CutToWidth(entry.name, kInfoNameWidth);
    line.append(static_cast<std::size_t>(kInfoNameWidth - TextWidth(line) + 1), ' ');
    const std::string date = DateText(when);
    char rest[96];
    if (entry.directory) {
        std::snprintf(rest, sizeof rest, " %-7s   %s  %2d:%02d%cm", pc::Tr("Adresar"), date.c_str(),
                      hour, when.tm_min, half);
    } else {
        std::snprintf(rest, sizeof rest, " %-9llu %s  %2d:%02d%cm",
                      static_cast<unsigned long long>(entry.size), date.c_str(), hour, when.tm_min,
                      half);
    }
    return line + rest;
}

std::string FileInfoLine(const FileEntry& entry) {
    std::tm when{};
    localtime_r(&entry.modified, &when);
    return FileInfoLine(entry, when);
}

NameMeaning InterpretFileName(std::string_view typed, const std::string& directory) {
    NameMeaning meaning;
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return meaning; // BadName: nothing typed
    }
    typed = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    if (typed.size() >= 2 && typed[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(typed[0]))) {
        meaning.kind = NameMeaning::Kind::NoDrive;
        meaning.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(typed[0])));
        return meaning;
    }
    if (std::any_of(typed.begin(), typed.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return meaning;
    }
    fs::path full = fs::path(typed).is_absolute() ? fs::path(typed) : fs::path(directory) / typed;
    full = full.lexically_normal();
    const bool namesDirectory = !full.has_filename();
    if (namesDirectory && full != full.root_path()) {
        full = full.parent_path(); // drop the trailing slash
    }
    const std::string last = full.filename().string();
    const std::string parent = full.has_filename() ? full.parent_path().string() : full.string();

    if (HasWildcard(last)) {
        if (!IsDirectory(parent)) {
            meaning.kind = NameMeaning::Kind::BadDirectory;
            return meaning;
        }
        meaning.kind = NameMeaning::Kind::Wildcard;
        meaning.path = parent;
        meaning.wildcard = last;
        return meaning;
    }
    if (IsDirectory(full.string())) {
        meaning.kind = NameMeaning::Kind::Directory;
        meaning.path = full.string();
        return meaning;
    }
    if (namesDirectory || !IsDirectory(parent)) {
        meaning.kind = NameMeaning::Kind::BadDirectory;
        return meaning;
    }
    if (last.size() > 255) {
        return meaning; // BadName: longer than any file system allows
    }
    meaning.kind = NameMeaning::Kind::File;
    meaning.path = full.string();
    return meaning;
}

} // namespace tv
