// The board's one owner: what an open operation holds, and when the records are committed.
#include "pc/operation/BoardOwner.h"

#include <gtest/gtest.h>

namespace {

// Counts the commits of the records.
class RecordsBus : public pc::PortBus {
public:
    void Out(std::uint16_t, std::uint8_t) override {}
    std::uint8_t In(std::uint16_t) override { return 0xFF; }
    void CommitRecords() override { ++commits; }
    int commits = 0;
};

// Deferring() is asked of the class, not of the guard object, so it must be false before the
// operation opens for the later checks to mean anything.
TEST(BoardOwner, AnOperationHoldsSignalsUntilItClosesAndCommitsTheRecordsAsItDoes) {
    RecordsBus bus;
    pc::ExitGuard guard;
    pc::BoardOwner owner(bus, &guard, nullptr);
    EXPECT_FALSE(pc::ExitGuard::Deferring());
    {
        pc::BoardOwner::Operation operation = owner.Open(pc::BoardOwner::Pace::RealtimeWhenTimed);
        EXPECT_TRUE(operation.Open());
        EXPECT_TRUE(pc::ExitGuard::Deferring()) << "signals wait for the power-down";
        EXPECT_EQ(bus.commits, 0);
        // Moving hands the open operation over without closing it: signals stay deferred, and the
        // source no longer counts as open.
        pc::BoardOwner::Operation moved = std::move(operation);
        EXPECT_FALSE(operation.Open());
        EXPECT_TRUE(pc::ExitGuard::Deferring());
        // Assigning an empty operation closes the held one at once, so both effects can be checked
        // before the scope ends.
        moved = {};
        EXPECT_EQ(bus.commits, 1) << "the board is at rest: the records go to disk";
        EXPECT_FALSE(pc::ExitGuard::Deferring());
    }
    EXPECT_EQ(bus.commits, 1) << "each operation commits once";
}

TEST(BoardOwner, EveryWaitForTheUserCommitsTheRecordsFirst) {
    RecordsBus bus;
    pc::BoardOwner owner(bus, nullptr, nullptr);
    {
        const pc::BoardOwner::Operation operation =
            owner.Open(pc::BoardOwner::Pace::RealtimeThroughout);
        // The wait commits as it is constructed, even with the operation still open.
        const pc::BoardOwner::UserWait prompt(&owner);
        EXPECT_EQ(bus.commits, 1) << "a prompt inside the operation";
    }
    // The second commit comes from the operation closing at the brace; the prompt's end adds none.
    EXPECT_EQ(bus.commits, 2);
    const pc::BoardOwner::UserWait key(&owner);
    EXPECT_EQ(bus.commits, 3) << "a key between operations";
    const pc::BoardOwner::UserWait none(nullptr); // a program without an owner waits as it is
}

} // namespace
