#pragma once
// Disk and device errors of file operations, shown on the status line with the choice to try
// again (Enter) or give up (Esc). The message is chosen by the DOS-style error number; on this
// system the number comes from errno, and the drive is the mount point holding the file.
#include "pc/files/FileResult.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

class Application;

// The message for an error number (0-15), with %c replaced by the drive text.
std::string DiskErrorMessage(int number, std::string_view drive);
// The same in at most room cells: a long drive (a mount point's path) is shortened from its
// left first, where it tells least; what still does not fit is cut with the cut mark.
std::string DiskErrorMessage(int number, std::string_view drive, int room);
// The error number for errno after a read or a write; none for errors that are no disk or
// device trouble (a missing file, a denied permission), which the operation reports itself.
std::optional<int> DiskErrorNumber(int errnoValue, bool writing);
// The mount point of the file system holding path (or its nearest existing parent).
std::string DriveOf(const std::string& path);

// Shows the message on the status line and waits; true means try again. Without a status
// line the answer is to give up.
bool AskDiskError(Application& app, int number, std::string_view drive);

// Runs operation until it succeeds, fails with an error that is no disk error, or the user
// gives up; returns the last result.
pc::FileResult RetryOnDiskError(Application& app, const std::string& path, bool writing,
                                const std::function<pc::FileResult()>& operation);

} // namespace tv
