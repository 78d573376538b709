#pragma once
// An input or output failure that ends the program with a run-time error report: the code is
// the DOS-style I/O error code and becomes the exit code.
#include <string>

namespace menuprog {

struct IoFailure {
    int code = 0;
    std::string what;
};

// DOS's code for a failed file operation, from the errno value of the failure.
int DosIoErrorCode(int errnoValue, bool writing);
inline constexpr int kScreenWriteError = 101;

} // namespace menuprog
