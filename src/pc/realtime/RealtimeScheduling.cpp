#include "pc/realtime/RealtimeScheduling.h"

#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/mman.h>

namespace pc {
namespace {

// Above every normal process, below the kernel's threaded interrupt handlers (50), so the
// port's own driver still gets its turn.
constexpr int kPriority = 20;

} // namespace

RealtimeScheduling::RealtimeScheduling(Console& console, bool wanted)
    : console_(console), wanted_(wanted) {
    normalPolicy_ = sched_getscheduler(0);
    if (normalPolicy_ < 0 || sched_getparam(0, &normalParam_) != 0) {
        normalPolicy_ = SCHED_OTHER;
        normalParam_ = {};
    }
}

RealtimeScheduling::~RealtimeScheduling() {
    Lower();
    if (memoryLocked_) {
        munlockall();
    }
}

bool RealtimeScheduling::WantedByEnvironment() {
    const char* value = std::getenv("CIPOVAR_REALTIME");
    return value == nullptr || std::string_view(value) != "off";
}

RealtimeScheduling::Section RealtimeScheduling::Enter() {
    if (depth_++ == 0) {
        Raise();
    }
    return Section(this);
}

void RealtimeScheduling::Raise() {
    if (!wanted_ || raised_) {
        return;
    }
    sched_param param{};
    param.sched_priority = kPriority;
    if (sched_setscheduler(0, SCHED_FIFO, &param) != 0) {
        if (!told_) {
            told_ = true;
            console_.Diagnostic(
                Fill(Tr("Prioritu realneho casu system nepovolil ({1}): na vytizenem pocitaci "
                        "muze programovaci impuls trvat dele, nez cip dovoluje. Spustte program "
                        "jako root, dejte mu CAP_SYS_NICE (sudo setcap cap_sys_nice+ep "
                        "<program>), nebo tuto poznamku vypnete promennou CIPOVAR_REALTIME=off."),
                     ErrorText(errno)));
        }
        return;
    }
    raised_ = true;
    if (!memoryLocked_) {
        // Locked as the pages are touched (not all at once: a sanitizer's shadow memory is
        // terabytes of reserved address space). A page that cannot be locked only costs time.
        memoryLocked_ = mlockall(MCL_CURRENT | MCL_FUTURE | MCL_ONFAULT) == 0;
    }
}

void RealtimeScheduling::Lower() {
    if (raised_) {
        sched_setscheduler(0, normalPolicy_, &normalParam_);
        raised_ = false;
    }
}

RealtimeScheduling::Section::Section(Section&& other) noexcept : owner_(other.owner_) {
    other.owner_ = nullptr;
}

RealtimeScheduling::Section& RealtimeScheduling::Section::operator=(Section&& other) noexcept {
    if (this != &other) {
        Drop();
        owner_ = other.owner_;
        other.owner_ = nullptr;
    }
    return *this;
}

RealtimeScheduling::Section::~Section() {
    Drop();
}

void RealtimeScheduling::Section::Drop() {
    if (owner_ != nullptr && --owner_->depth_ == 0) {
        owner_->Lower();
    }
    owner_ = nullptr;
}

RealtimeScheduling::UserWait::UserWait(RealtimeScheduling* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        wasRaised_ = owner_->raised_;
        owner_->Lower();
    }
}

RealtimeScheduling::UserWait::~UserWait() {
    if (owner_ != nullptr && wasRaised_) {
        owner_->Raise();
    }
}

} // namespace pc
