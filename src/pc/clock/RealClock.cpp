#include "pc/clock/RealClock.h"

#include <cerrno>
#include <ctime>

namespace pc {
namespace {

std::uint64_t NanosNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
           static_cast<std::uint64_t>(now.tv_nsec);
}

// Seconds since local midnight, with the nanoseconds of the current second.
struct LocalTime {
    tm fields{};
    long nanos = 0;
};

LocalTime ReadLocalTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    LocalTime local;
    localtime_r(&now.tv_sec, &local.fields);
    local.nanos = now.tv_nsec;
    return local;
}

// The sleep is ended this long before the deadline and the rest is spun, because a sleep
// can overshoot by the scheduler's latency.
constexpr std::uint64_t kSpinTailNanos = 200'000;

} // namespace

RealClock::RealClock() : startNanos_(NanosNow()) {}

std::uint64_t RealClock::MonotonicMicros() {
    return MonotonicNanos() / 1000u;
}

std::uint64_t RealClock::MonotonicNanos() {
    return NanosNow() - startNanos_;
}

TimeOfDay RealClock::GetTimeOfDay() {
    const LocalTime local = ReadLocalTime();
    TimeOfDay time;
    time.hours = local.fields.tm_hour;
    time.minutes = local.fields.tm_min;
    // A leap second (60) is shown as the last second of the minute.
    time.seconds = local.fields.tm_sec > 59 ? 59 : local.fields.tm_sec;
    time.hundredths = static_cast<int>(local.nanos / 10'000'000);
    return time;
}

std::uint32_t RealClock::BiosTicks() {
    const LocalTime local = ReadLocalTime();
    const int second = local.fields.tm_sec > 59 ? 59 : local.fields.tm_sec;
    const std::uint64_t microsOfDay =
        static_cast<std::uint64_t>(local.fields.tm_hour * 3600 + local.fields.tm_min * 60 +
                                   second) *
            1'000'000u +
        static_cast<std::uint64_t>(local.nanos / 1000);
    return BiosTicksAt(microsOfDay);
}

void RealClock::WaitMicros(std::uint64_t micros) {
    const std::uint64_t deadline = NanosNow() + micros * 1000u;
    if (micros * 1000u > kSpinTailNanos) {
        const std::uint64_t wakeAt = deadline - kSpinTailNanos;
        timespec wake{};
        wake.tv_sec = static_cast<time_t>(wakeAt / 1'000'000'000u);
        wake.tv_nsec = static_cast<long>(wakeAt % 1'000'000'000u);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) == EINTR) {
        }
    }
    while (NanosNow() < deadline) {
    }
}

void RealClock::SpinTurns(std::uint64_t turns) {
    for (std::uint64_t left = turns; left != 0; --left) {
        // An empty statement that claims to read and change the counter: the compiler must
        // keep every decrement, and the turn costs one loop iteration.
        asm volatile("" : "+r"(left));
    }
}

} // namespace pc
