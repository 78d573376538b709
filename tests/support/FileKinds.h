#pragma once
// Files that are no regular files, as a user may name them where a program wants one: a FIFO
// (which blocks an open without a writer), a directory, the devices /dev/null and /dev/zero
// (which feeds without end), a symbolic link to /dev/zero and a socket.
#include "support/TempDir.h"

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace test_support {

struct FileKind {
    std::string kind; // for the test's messages
    std::string path;
};

// Makes the special files in directory, each name ending in suffix (".hex", say), and gives
// them with the two devices.
inline std::vector<FileKind> SpecialFiles(const std::filesystem::path& directory,
                                          const std::string& suffix = "") {
    const auto name = [&](const std::string& base) {
        return (directory / (base + suffix)).string();
    };
    const std::string fifo = name("fifo");
    const std::string folder = name("folder");
    const std::string link = name("zero-link");
    const std::string socketPath = name("socket");
    if (::mkfifo(fifo.c_str(), 0644) != 0 || ::mkdir(folder.c_str(), 0755) != 0 ||
        ::symlink("/dev/zero", link.c_str()) != 0) {
        throw std::runtime_error("cannot make the special files");
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || socketPath.size() >= sizeof address.sun_path) {
        throw std::runtime_error("cannot make the socket");
    }
    socketPath.copy(address.sun_path, socketPath.size());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd); // the socket's file stays
    if (!bound) {
        throw std::runtime_error("cannot bind the socket");
    }
    return {{"FIFO", fifo},
            {"directory", folder},
            {"/dev/null", "/dev/null"},
            {"/dev/zero", "/dev/zero"},
            {"symbolic link to /dev/zero", link},
            {"socket", socketPath}};
}

// For each kind in turn: the kind itself under the name `at` (a device by a link to it), then
// check; `at` is removed again afterwards.
inline void EachKindNamed(const std::string& at,
                          const std::function<void(const FileKind&)>& check) {
    const std::size_t count = SpecialFiles(test_support::TempDir().Path()).size();
    for (std::size_t i = 0; i < count; ++i) {
        const test_support::TempDir scratch;
        const FileKind kind = SpecialFiles(scratch.Path())[i];
        std::filesystem::remove_all(at);
        if (kind.path.rfind(scratch.Path().string(), 0) == 0) {
            std::filesystem::rename(kind.path, at);
        } else {
            std::filesystem::create_symlink(kind.path, at);
        }
        check(kind);
        std::filesystem::remove_all(at);
    }
}

} // namespace test_support
