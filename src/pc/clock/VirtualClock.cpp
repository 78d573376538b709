#include "pc/clock/VirtualClock.h"

#include <cmath>

namespace pc {
namespace {

constexpr std::uint64_t kNanosPerSecond = 1'000'000'000u;
constexpr std::uint64_t kNanosPerDay = 86'400 * kNanosPerSecond;

} // namespace

std::uint64_t VirtualClock::NanosOfDay() const {
    return (originNanosOfDay_ + nanos_) % kNanosPerDay;
}

TimeOfDay VirtualClock::GetTimeOfDay() {
    const std::uint64_t ofDay = NanosOfDay();
    const std::uint64_t seconds = ofDay / kNanosPerSecond;
    TimeOfDay time;
    time.hours = static_cast<int>(seconds / 3600);
    time.minutes = static_cast<int>(seconds / 60 % 60);
    time.seconds = static_cast<int>(seconds % 60);
    time.hundredths = static_cast<int>(ofDay % kNanosPerSecond / 10'000'000u);
    return time;
}

std::uint32_t VirtualClock::BiosTicks() {
    return BiosTicksAt(NanosOfDay() / 1000u);
}

void VirtualClock::SpinTurns(std::uint64_t turns) {
    turnCount_ += turns;
    nanos_ += static_cast<std::uint64_t>(std::llround(static_cast<double>(turns) * nanosPerTurn_));
}

void VirtualClock::SetTimeOfDay(const TimeOfDay& origin) {
    originNanosOfDay_ = (static_cast<std::uint64_t>(origin.hours) * 3600 +
                         static_cast<std::uint64_t>(origin.minutes) * 60 +
                         static_cast<std::uint64_t>(origin.seconds)) *
                            kNanosPerSecond +
                        static_cast<std::uint64_t>(origin.hundredths) * 10'000'000u;
    originNanosOfDay_ %= kNanosPerDay;
}

} // namespace pc
