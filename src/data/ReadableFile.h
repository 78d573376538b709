#pragma once
// Opening a file the programs read whole: a directory counts as a file that cannot be opened,
// and for the program's own files (settings, palette) anything but a regular file does: a FIFO
// or a device must neither block the start-up nor feed it.
#include <cstddef>
#include <cstdint>
#include <string>

namespace data {

// An open, readable, non-directory file; closed when it goes.
class ReadableFile {
public:
    enum class Accepts {
        AnyButDirectory, // a file the user names: a pipe (`<(...)`) is fine
        RegularOnly,     // the program's own files
    };
    explicit ReadableFile(const std::string& name, Accepts accepts = Accepts::AnyButDirectory);
    ~ReadableFile();
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The size the file had when it was opened; 0 when it is not open.
    std::size_t Size() const { return size_; }

    // Reads up to count bytes into bytes, as many as the file holds; the number read.
    std::size_t ReadUpTo(std::uint8_t* bytes, std::size_t count);
    // The errno of a failed open or of the last read that failed; 0 when none failed.
    int Error() const { return error_; }

private:
    int fd_;
    int error_ = 0;
    std::size_t size_ = 0;
};

} // namespace data
