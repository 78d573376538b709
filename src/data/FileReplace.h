#pragma once
// Saving a file so that a failed save never destroys the file that was there before.
#include <string>
#include <string_view>

namespace data {

// Makes Bytes the whole contents of the file Name, creating it or replacing it. The bytes go to a
// temporary file in the same directory, which is renamed over the target only once it has been
// written in full; on any failure the temporary file is removed and the old file is untouched.
// A replaced file keeps its permission bits. An existing target that may not be written (no
// write permission for this user, or no write bit at all, like a read-only file on DOS, which
// holds even for root) makes the save fail, as does a target that is not a regular file.
// A symbolic link is followed: the file it points to is replaced. Returns true on failure.
bool ReplaceFile(const std::string& Name, std::string_view Bytes);

// The same, telling why it failed: 0 on success, else the errno of the step that failed (EACCES
// for a target that may not be written, EISDIR for one that is no regular file, EINVAL for an
// empty name), so that a caller can tell disk trouble (EROFS, ENOSPC, EIO) from a bad name.
int ReplaceFileError(const std::string& Name, std::string_view Bytes);

} // namespace data
