#pragma once
// Saving a file so that a failed save never destroys the file that was there before.
#include "pc/files/FileResult.h"

#include <string>
#include <string_view>

namespace pc {

// Makes bytes the whole contents of the file name, creating it or replacing it. The bytes go to
// a temporary file in the same directory, which is renamed over the target only once it has
// been written in full and flushed to the disk; on any failure the temporary file is removed
// and the old file is untouched. A replaced file keeps its permission bits.
//
// Where no temporary file may be made beside an existing target (a directory this user may not
// write, holding a file the user may), the target is written in place instead: overwritten,
// cut to the new length, flushed. A failure part way then leaves it partly written.
//
// An existing target that may not be written (no write permission for this user, or no write
// bit at all, like a read-only file on DOS, which holds even for root) makes the save fail
// with EACCES, as does a target that is no regular file (EISDIR for a directory, else
// kNotRegularFile), which is never opened. An empty name fails with ENOENT. A symbolic link is
// followed: the file it points to is replaced.
FileResult ReplaceFile(const std::string& name, std::string_view bytes);

} // namespace pc
