#pragma once
// Opening a file that a program reads or writes: only a regular file is opened at all. A FIFO, a
// device, a socket or a directory is refused before anything opens it, so that nothing the user
// names can block the program (a FIFO without a writer), feed it without end (/dev/zero) or act on
// being opened (a serial line, a tape). The open itself does not block either, should the name
// have turned into something else since it was looked at.
#include "pc/files/FileResult.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace pc {

// An open regular file for reading; closed when it goes.
class RegularFile {
public:
    explicit RegularFile(const std::string& name);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Success, or why the file was not opened (EISDIR, kNotRegularFile, or the system's errno).
    FileResult Opened() const { return FileResult::FromErrno(openError_); }
    // The size the file had when it was opened, as the file system tells it; 0 when not open.
    std::uintmax_t Size() const { return size_; }

    // Reads up to count bytes into bytes, as many as the file holds; the number read. Callers
    // ask for no more than the largest file they can use, whatever Size says.
    std::size_t ReadUpTo(std::uint8_t* bytes, std::size_t count);
    // Success while no read has failed; else the errno of the read that failed.
    FileResult Reads() const { return FileResult::FromErrno(readError_); }

    // Hands the descriptor over to the caller, who closes it; the object is closed afterwards.
    int Release();

private:
    int fd_ = -1;
    int openError_ = 0;
    int readError_ = 0;
    std::uintmax_t size_ = 0;
};

// Opens name for writing only when it is a regular file, with `create` making it where it is
// missing: anything else is refused before it is opened, and the open does not block; nothing
// is emptied. The descriptor, which the caller closes, or -1 with errno telling why (EISDIR,
// kNotRegularFile, or the system's errno).
int OpenRegularForWriting(const std::string& name, bool create);

} // namespace pc
