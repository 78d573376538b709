#pragma once
// Passes every access on to another bus and appends it to a trace file, one line each:
// "<microseconds since program start> <w|r> <address, upper-case hex> <byte, 2 hex digits>",
// for example "10452 w 37A 1D"; a line that begins with '#' is a remark (a run's start, lines
// lost), which readers skip.
//
// The trace never holds up the board. Lines are gathered in memory and written out while the
// chip is at rest (unpowered, no timed stretch under way): at once when it comes to rest,
// every 50 ms or so while it stays there, at the end, and through Flush; while it is powered
// only when an operation has gathered megabytes, between two transfers. The descriptor does
// not block (a FIFO whose reader stalls keeps its lines waiting here); beyond the memory's
// bound, lines are dropped and a "# lost <n> lines" remark stands where they were. A write
// that fails (a full disk) is told once, and the run goes on.
//
// The gathered lines live in memory that a process forked later shares, so that a guardian
// that outlives a killed program can write out what it held. Flush and Finish use only system
// calls, so they are safe from a signal handler.
#include "pc/clock/Clock.h"
#include "pc/ports/BoardMirror.h"
#include "pc/ports/PortBus.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pc {

class TracingPortBus final : public PortBus {
public:
    // Told once, with the system's error number, when a write to the trace fails.
    using WriteFailed = std::function<void(int error)>;

    // Takes an open file descriptor (appending, not blocking) and closes it at the end. With a
    // mirror, lines wait while it shows a powered chip.
    TracingPortBus(PortBus& inner, Clock& clock, int fd, const BoardMirror* mirror = nullptr,
                   WriteFailed writeFailed = {});
    ~TracingPortBus() override;
    TracingPortBus(const TracingPortBus&) = delete;
    TracingPortBus& operator=(const TracingPortBus&) = delete;

    void Out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t In(std::uint16_t address) override;

    void BeginTimedStretch() override;
    void EndTimedStretch() override;

    // Writes what is held now, as far as the file takes it without waiting.
    void Flush();
    // Writes what is held, waiting up to `millis` for a reader that does not keep up; what is
    // still held then is counted as lost.
    void Finish(std::uint32_t millis);
    // A remark line ("# " and the text) after the lines so far.
    void Remark(std::string_view text);
    int Descriptor() const { return fd_; }

    // The line for one access, without its line break.
    static std::string FormatLine(std::uint64_t micros, bool write, std::uint16_t address,
                                  std::uint8_t value);

    // How much the memory holds: more than the longest operation records (a 4 KB chip erased,
    // written with its ready line polled and verified), so that lines are lost only to a
    // reader that stalls for long. Only the pages that lines reach are given memory.
    static constexpr std::size_t kCapacity = std::size_t{64} << 20;
    // What a powered chip's operation gathers before it is written out between transfers.
    static constexpr std::size_t kPoweredFlushBytes = std::size_t{4} << 20;
    // How long the end waits for a reader that does not keep up.
    static constexpr std::uint32_t kEndWaitMillis = 3000;

private:
    struct Held {
        std::atomic<std::size_t> used; // only whole lines stand below it
        std::atomic<std::uint64_t> lost;
        char bytes[kCapacity];
    };

    void Record(bool write, std::uint16_t address, std::uint8_t value);
    // Appends a whole line (or nothing: it is counted as lost); the remark of lines lost before
    // it goes first.
    void Append(const char* line, std::size_t length);
    bool AtRest() const;
    // Writes out the lines when the chip is at rest and 50 ms have passed since the last time
    // or much is held.
    void FlushIfDue(std::uint64_t now);
    // False when the file would block.
    bool WriteHeld();
    void Failed(int error);

    static constexpr std::uint64_t kFlushMicros = 50000;
    static constexpr std::size_t kFlushBytes = 65536;

    PortBus& inner_;
    Clock& clock_;
    int fd_;
    const BoardMirror* mirror_;
    WriteFailed writeFailed_;
    Held* held_;
    std::uint64_t lastFlushMicros_ = 0;
    int stretchDepth_ = 0;
    bool wasPowered_ = false;
    int error_ = 0; // the first failed write's
    bool errorTold_ = false;
};

} // namespace pc
