#pragma once
// What a file operation reports: it succeeded, or it failed with the errno of the step that
// failed. There is no conversion to bool, so a caller says which of the two it asks about.
#include <cerrno>

namespace pc {

class [[nodiscard]] FileResult {
public:
    static FileResult Success() { return FileResult(0); }
    // error is the errno of the failed step; 0 (no errno was set) counts as an I/O error.
    static FileResult Failure(int error) { return FileResult(error != 0 ? error : EIO); }
    // 0 gives success, anything else that failure.
    static FileResult FromErrno(int error) { return FileResult(error); }

    bool Succeeded() const { return error_ == 0; }
    bool Failed() const { return error_ != 0; }
    // The errno of the failed step; 0 after success.
    int Error() const { return error_; }

private:
    explicit FileResult(int error) : error_(error) {}
    int error_;
};

// errno of a file refused because it is no regular file and no directory (a FIFO, a device, a
// socket): EINVAL; a directory gives EISDIR.
inline constexpr int kNotRegularFile = EINVAL;

// True when result failed because the file is no regular file (a directory included).
inline bool IsNotRegularFile(const FileResult& result) {
    return result.Error() == EISDIR || result.Error() == kNotRegularFile;
}

} // namespace pc
