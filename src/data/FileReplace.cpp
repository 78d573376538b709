#include "data/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace data {
namespace {

// The file a save really replaces: the target of a symbolic link, else the name itself.
std::string ResolveTarget(const std::string& name) {
    struct stat st {};
    if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (realpath(name.c_str(), resolved) != nullptr) {
            return resolved;
        }
    }
    return name;
}

mode_t ModeForNewFile() {
    const mode_t mask = umask(0);
    umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

bool ReplaceFile(const std::string& Name, std::string_view Bytes) {
    return ReplaceFileError(Name, Bytes) != 0;
}

int ReplaceFileError(const std::string& Name, std::string_view Bytes) {
    if (Name.empty()) {
        return EINVAL;
    }
    const std::string target = ResolveTarget(Name);
    const std::filesystem::path targetPath(target);
    if (!targetPath.has_filename()) {
        return EISDIR;
    }

    mode_t mode = ModeForNewFile();
    bool keepOwner = false;
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0) {
        if (!S_ISREG(existing.st_mode)) {
            return EISDIR;
        }
        if ((existing.st_mode & 0222) == 0) {
            return EACCES;
        }
        if (access(target.c_str(), W_OK) != 0) {
            return errno;
        }
        mode = existing.st_mode & 07777;
        keepOwner = true;
    } else if (errno != ENOENT) {
        return errno;
    }

    const std::filesystem::path directory =
        targetPath.has_parent_path() ? targetPath.parent_path() : std::filesystem::path(".");
    // Appended piece by piece: GCC 12 at -O3 misreads `"." + name` as an overlapping copy.
    std::string hiddenName(1, '.');
    hiddenName.append(targetPath.filename().string()).append(".XXXXXX");
    std::string temporary = (directory / hiddenName).string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return errno;
    }
    int error = WriteAll(fd, Bytes) ? 0 : errno;
    if (error == 0 && fchmod(fd, mode) != 0) {
        error = errno;
    }
    if (error == 0 && keepOwner && (existing.st_uid != geteuid() || existing.st_gid != getegid())) {
        // Best effort: only a privileged user can hand the file back to its owner.
        [[maybe_unused]] const int ignored = fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (error == 0 && fsync(fd) != 0) {
        error = errno;
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(temporary.c_str());
    }
    return error;
}

} // namespace data
