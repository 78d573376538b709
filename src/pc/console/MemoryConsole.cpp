#include "pc/console/MemoryConsole.h"

namespace pc {

bool MemoryConsole::WaitKey() {
    output_ += filter_.Flush();
    waitPositions_.push_back(output_.size());
    if (keysLeft_ == 0) {
        return false;
    }
    --keysLeft_;
    return true;
}

} // namespace pc
