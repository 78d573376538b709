#pragma once
// Two ten-column views for the menu line, kept current from the application's idle step:
// the time of day as hh:mm:ss (left-aligned) and the free memory in bytes (right-aligned).
// Both are inserted into the application and drawn in the menu line's normal colour.
#include "pc/clock/Clock.h"
#include "tv/View.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tv {

class ClockView : public View {
public:
    ClockView(const Rect& bounds, pc::Clock& clock);
    void Draw() override;
    // Reads the clock; redraws when the shown second changed.
    void Update();
    const std::string& Shown() const { return shown_; }

private:
    pc::Clock& clock_;
    std::string shown_;
};

// Bytes free inside the program's own heap: what the allocator holds ready for new requests
// without asking the system for more.
std::uint64_t FreeHeapBytes();

class HeapView : public View {
public:
    explicit HeapView(const Rect& bounds, std::function<std::uint64_t()> freeBytes = FreeHeapBytes);
    void Draw() override;
    // Redraws when the number changed.
    void Update();
    std::uint64_t Shown() const { return shown_; }

private:
    std::function<std::uint64_t()> freeBytes_;
    std::uint64_t shown_ = 0;
    bool known_ = false;
};

} // namespace tv
