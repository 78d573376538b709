/*
 * Ties the lifetime of an Operation to what must hold while the board is powered. Open takes the
 * exit deferral and, for a whole real-time operation, the priority section; Close gives them back
 * around a commit of the records. A non-null owner_ marks an operation as open, and moving hands
 * that mark over, so one open operation is closed once.
 */
#include "pc/operation/BoardOwner.h"

#include <utility>

namespace pc {

// The source is left with a null owner_, so its destructor commits nothing.
BoardOwner::Operation::Operation(Operation&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)), deferral_(std::move(other.deferral_)),
      section_(std::move(other.section_)) {}

BoardOwner::Operation& BoardOwner::Operation::operator=(Operation&& other) noexcept {
    if (this != &other) {
        // The operation held so far is closed before the new one is taken over; assigning an empty
        // one is therefore a plain close.
        Close();
        owner_ = std::exchange(other.owner_, nullptr);
        deferral_ = std::move(other.deferral_);
        section_ = std::move(other.section_);
    }
    return *this;
}

BoardOwner::Operation::~Operation() {
    Close();
}

void BoardOwner::Operation::Close() {
    if (owner_ == nullptr) {
        return;
    }
    // The board is at rest: the normal priority, the records on disk, and only then may a
    // signal that waited for the power-down take its course.
    section_ = {};
    owner_->CommitRecords();
    owner_ = nullptr;
    deferral_ = {};
}

BoardOwner::Operation BoardOwner::Open(Pace pace) {
    // Taken before the priority is raised and released last in Close, so the deferral spans the
    // whole section.
    ExitGuard::Deferral deferral = guard_ != nullptr ? guard_->Defer() : ExitGuard::Deferral{};
    RealtimeScheduling::Section section = pace == Pace::RealtimeThroughout && realtime_ != nullptr
                                              ? realtime_->Enter()
                                              : RealtimeScheduling::Section{};
    return Operation(this, std::move(deferral), std::move(section));
}

RealtimeScheduling::Section BoardOwner::Timed() {
    return realtime_ != nullptr ? realtime_->Enter() : RealtimeScheduling::Section{};
}

// The member is initialised before the body runs, so the commit comes after the priority wait has
// been set up. A null owner commits nothing.
BoardOwner::UserWait::UserWait(BoardOwner* owner)
    : normalPriority_(owner != nullptr ? owner->realtime_ : nullptr) {
    if (owner != nullptr) {
        owner->CommitRecords();
    }
}

} // namespace pc
