#include "pc/files/FileReplace.h"

#include "pc/files/RegularFile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {
namespace {

// The file a save really replaces: the target of a symbolic link, else the name itself.
std::string ResolveTarget(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(name.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return name;
}

mode_t ModeForNewFile() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

int WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// ".name.XXXXXX" beside the target, with the name cut where the whole would be too long for
// one directory entry.
std::string TemporaryPattern(const std::filesystem::path& target) {
    constexpr std::size_t kSuffix = 8; // the leading dot and ".XXXXXX"
    std::string base = target.filename().string();
    if (base.size() > NAME_MAX - kSuffix) {
        base.resize(NAME_MAX - kSuffix);
    }
    // Appended piece by piece: GCC 12 at -O3 misreads `"." + name` as an overlapping copy.
    std::string hiddenName(1, '.');
    hiddenName.append(base).append(".XXXXXX");
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    return (directory / hiddenName).string();
}

// The in-place save: the existing regular file target gets bytes as its whole contents.
int WriteInPlace(const std::string& target, std::string_view bytes) {
    const int fd = OpenRegularForWriting(target, false);
    if (fd < 0) {
        return errno;
    }
    // Written over the old bytes first and cut afterwards: a disk that is full cannot empty a
    // file whose new contents are no longer than the old.
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        error = errno;
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error;
}

int Replace(const std::string& name, std::string_view bytes) {
    if (name.empty()) {
        return ENOENT;
    }
    const std::string target = ResolveTarget(name);
    const std::filesystem::path targetPath(target);
    if (!targetPath.has_filename()) {
        return EISDIR;
    }

    mode_t mode = ModeForNewFile();
    bool exists = false;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return S_ISDIR(existing.st_mode) ? EISDIR : kNotRegularFile;
        }
        if ((existing.st_mode & 0222) == 0) {
            return EACCES;
        }
        if (::access(target.c_str(), W_OK) != 0) {
            return errno;
        }
        mode = existing.st_mode & 07777;
        exists = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    std::string temporary = TemporaryPattern(targetPath);
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        const int error = errno;
        // The directory may not be written, the file may: what the user may change is saved.
        if (exists && (error == EACCES || error == EPERM)) {
            return WriteInPlace(target, bytes);
        }
        return error;
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0 && exists &&
        (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())) {
        // Best effort: only a privileged user can hand the file back to its owner.
        [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (error == 0 && ::fsync(fd) != 0) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
    }
    return error;
}

} // namespace

FileResult ReplaceFile(const std::string& name, std::string_view bytes) {
    return FileResult::FromErrno(Replace(name, bytes));
}

} // namespace pc
