#include "pc/exit/CpuLimit.h"

#include <sys/resource.h>

namespace pc {

void LowerSoftCpuLimit() {
    rlimit limit{};
    // A soft limit of 0 would end the program at once.
    if (::getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_max == RLIM_INFINITY ||
        limit.rlim_max < 2) {
        return;
    }
    const rlim_t below = limit.rlim_max - 1;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > below) {
        limit.rlim_cur = below;
        ::setrlimit(RLIMIT_CPU, &limit);
    }
}

} // namespace pc
