#pragma once
// A directory a user may enter but not write, holding files that user may write, and a child
// process that runs as such a user (not root, who may write any directory): where a save can
// make no temporary file beside its target.
#include "pc/files/FileResult.h"
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

// Runs body in a child process as a user who is not root and gives the errno its result
// carried, or -1 when the child did not end normally.
inline int AsUserInChild(const std::function<pc::FileResult()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            _exit(255);
        }
        _exit(body().Error() & 0xFF);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The directory, locked for the child's user of AsUserInChild.
class LockedDirectory {
public:
    LockedDirectory() { Lock(); }
    ~LockedDirectory() { ::chmod(dir_.Path().c_str(), 0755); }
    // A file of the directory that everybody may write.
    std::string WritableFile(const std::string& name, const std::string& bytes) {
        ::chmod(dir_.Path().c_str(), 0755);
        const std::string file = dir_.Write(name, bytes);
        ::chmod(file.c_str(), 0666);
        Lock();
        return file;
    }
    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    // Root's child is another user, for whom 0755 is locked; anyone else locks it for himself.
    void Lock() { ::chmod(dir_.Path().c_str(), geteuid() == 0 ? 0755 : 0555); }

    TempDir dir_;
};

} // namespace test_support
