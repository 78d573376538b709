#pragma once
// The one way the tests wait for something that happens in real time (a program's screen, a
// file, a process ending): poll with a deadline, never sleep a guessed time.
#include <chrono>
#include <thread>

namespace test_support {

using PollClock = std::chrono::steady_clock;

// The deadline `patience` from now.
inline PollClock::time_point Within(PollClock::duration patience) {
    return PollClock::now() + patience;
}

// Asks the predicate every `interval` until it holds (true) or the deadline has passed (false,
// after one last ask).
template <typename Predicate>
bool PollUntil(PollClock::time_point deadline, Predicate&& predicate,
               PollClock::duration interval = std::chrono::milliseconds(10)) {
    for (;;) {
        if (predicate()) {
            return true;
        }
        if (PollClock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(interval);
    }
}

} // namespace test_support
