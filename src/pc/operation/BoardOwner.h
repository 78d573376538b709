#pragma once
// The one owner of an operation on the board, for either program: an operation opens when the
// chip is powered up and closes when it is powered down again, and while it is open
//  - ending signals and stops wait for the power-down (the exit guard's deferral),
//  - the program may run at real-time priority (whole, or in timed stretches),
// and whenever the board comes to rest (every power-down) and before every wait for the user
// (a prompt inside an operation, a key between them) the records of the run are committed: the
// trace written out and the simulated chip saved. A wait for the user inside an operation runs
// at the normal priority.
//
// The program owns one for its whole run, made after its exit guard, its scheduling and its
// port bus; the chip operations and their prompts reach the board's rest through it alone.
#include "pc/exit/ExitGuard.h"
#include "pc/ports/PortBus.h"
#include "pc/realtime/RealtimeScheduling.h"

namespace pc {

class BoardOwner {
public:
    // Any of guard and realtime may be null (a test, a program that runs without them).
    BoardOwner(PortBus& records, ExitGuard* guard, RealtimeScheduling* realtime)
        : records_(records), guard_(guard), realtime_(realtime) {}
    BoardOwner(const BoardOwner&) = delete;
    BoardOwner& operator=(const BoardOwner&) = delete;

    enum class Pace {
        RealtimeThroughout, // the whole operation at real-time priority (busy-waited pulses)
        RealtimeWhenTimed,  // only its timed stretches (Timed()); the rest at normal priority
    };

    // An open operation; closing it (destruction, or assigning an empty one) commits the
    // records, then lets the priority and a waiting signal go.
    class Operation {
    public:
        Operation() = default;
        Operation(Operation&& other) noexcept;
        Operation& operator=(Operation&& other) noexcept;
        ~Operation();
        bool Open() const { return owner_ != nullptr; }

    private:
        friend class BoardOwner;
        Operation(BoardOwner* owner, ExitGuard::Deferral deferral,
                  RealtimeScheduling::Section section)
            : owner_(owner), deferral_(std::move(deferral)), section_(std::move(section)) {}
        void Close();
        BoardOwner* owner_ = nullptr;
        ExitGuard::Deferral deferral_;
        RealtimeScheduling::Section section_;
    };
    // The chip is being powered up.
    [[nodiscard]] Operation Open(Pace pace);

    // A stretch of an operation whose timing the chip depends on, at real-time priority.
    [[nodiscard]] RealtimeScheduling::Section Timed();

    // The program waits for the user: the records go to disk first, and inside an operation
    // the priority is the normal one until the wait ends.
    class UserWait {
    public:
        explicit UserWait(BoardOwner* owner);
        UserWait(const UserWait&) = delete;
        UserWait& operator=(const UserWait&) = delete;

    private:
        RealtimeScheduling::UserWait normalPriority_;
    };

    // The trace written out and the simulated chip saved now.
    void CommitRecords() { records_.CommitRecords(); }

    // Ending signals wait while the caller reports on the operations it runs (its report of an
    // interruption is out before the signal ends the program); a stop need not wait for it.
    [[nodiscard]] ExitGuard::Deferral DeferEnding() {
        return guard_ != nullptr ? guard_->Defer(ExitGuard::Holds::EndingOnly)
                                 : ExitGuard::Deferral{};
    }
    // True while a noted ending signal waits for the operation to close (only with a guard).
    bool InterruptPending() const { return guard_ != nullptr && ExitGuard::InterruptPending(); }

private:
    PortBus& records_;
    ExitGuard* guard_;
    RealtimeScheduling* realtime_;
};

} // namespace pc
