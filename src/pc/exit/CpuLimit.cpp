#include "pc/exit/CpuLimit.h"

#include <sys/resource.h>

namespace pc {

void LowerSoftCpuLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_CPU, &limit) != 0 || limit.rlim_max == RLIM_INFINITY) {
        return;
    }
    const rlim_t below = limit.rlim_max > 0 ? limit.rlim_max - 1 : 0;
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur > below) {
        limit.rlim_cur = below;
        ::setrlimit(RLIMIT_CPU, &limit);
    }
}

} // namespace pc
