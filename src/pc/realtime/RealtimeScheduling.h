#pragma once
// Real-time priority for the stretches whose timing the chip depends on: a chip operation
// busy-waits its programming pulses, and a preemption in the middle stretches a 100 us pulse
// to milliseconds. Inside a Section the process runs at a real-time priority (SCHED_FIFO) with
// its memory locked, where the system allows it (root or CAP_SYS_NICE); the user is told once
// when it does not. Outside sections, and during every wait for the user inside one, the
// process runs at its normal priority: a busy wait at real-time priority never lasts longer
// than one operation, and nothing beyond the kernel's default real-time throttling is relied
// on to keep a small machine usable.
//
// The program owns one for its whole run; sections nest.
#include "pc/console/Console.h"

#include <sched.h>

namespace pc {

class RealtimeScheduling {
public:
    // Not `wanted` (CIPOVAR_REALTIME=off): sections change nothing and nothing is told.
    RealtimeScheduling(Console& console, bool wanted);
    ~RealtimeScheduling();
    RealtimeScheduling(const RealtimeScheduling&) = delete;
    RealtimeScheduling& operator=(const RealtimeScheduling&) = delete;

    // False when CIPOVAR_REALTIME is "off".
    static bool WantedByEnvironment();

    class Section {
    public:
        Section() = default;
        Section(Section&& other) noexcept;
        Section& operator=(Section&& other) noexcept;
        ~Section();

    private:
        friend class RealtimeScheduling;
        explicit Section(RealtimeScheduling* owner) : owner_(owner) {}
        void Drop();
        RealtimeScheduling* owner_ = nullptr;
    };
    [[nodiscard]] Section Enter();

    // The normal priority while the user is asked something inside a section; the section's
    // priority comes back when the pause ends.
    class UserWait {
    public:
        explicit UserWait(RealtimeScheduling* owner);
        ~UserWait();
        UserWait(const UserWait&) = delete;
        UserWait& operator=(const UserWait&) = delete;

    private:
        RealtimeScheduling* owner_;
        bool wasRaised_ = false;
    };

    // True while the process runs at the real-time priority.
    bool Raised() const { return raised_; }

private:
    void Raise();
    void Lower();

    Console& console_;
    bool wanted_;
    int depth_ = 0;
    bool raised_ = false;
    bool told_ = false;
    bool memoryLocked_ = false;
    int normalPolicy_ = SCHED_OTHER;
    sched_param normalParam_{};
};

} // namespace pc
