#include "pc/exit/JobControl.h"

#include <fcntl.h>
#include <unistd.h>

namespace pc {
namespace {

// The parent of a process from /proc/<pid>/stat ("pid (name) state ppid ..."; the name may
// hold blanks and parentheses, so the field is found after the last ')'); 0 when unknown.
pid_t ParentOf(pid_t pid) {
    char path[32] = "/proc/";
    char digits[16];
    int count = 0;
    for (auto n = static_cast<unsigned long>(pid); n != 0 && count < 16; n /= 10) {
        digits[count++] = static_cast<char>('0' + n % 10);
    }
    int at = 6;
    while (count > 0) {
        path[at++] = digits[--count];
    }
    for (const char c : "/stat") {
        path[at++] = c; // with the closing zero
    }
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    char text[512];
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) {
        return 0;
    }
    int close = -1;
    for (int i = 0; i < got; ++i) {
        close = text[i] == ')' ? i : close;
    }
    // ") S 1234 ..."
    int i = close + 1;
    for (int blanks = 0; i < got && blanks < 2; ++i) {
        blanks += text[i] == ' ' ? 1 : 0;
    }
    pid_t parent = 0;
    for (; close >= 0 && i < got && text[i] >= '0' && text[i] <= '9'; ++i) {
        parent = parent * 10 + (text[i] - '0');
    }
    return parent;
}

} // namespace

bool GroupCanBeContinued() {
    const pid_t group = ::getpgrp();
    const pid_t session = ::getsid(0);
    pid_t parent = ::getppid();
    // A chain of ancestors in one group is short; the bound only guards against a loop.
    for (int depth = 0; depth < 64 && parent > 0; ++depth) {
        const pid_t parentGroup = ::getpgid(parent);
        if (parentGroup < 0) {
            return false;
        }
        if (parentGroup != group) {
            return ::getsid(parent) == session;
        }
        parent = ParentOf(parent);
    }
    return false;
}

} // namespace pc
