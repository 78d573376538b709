#pragma once
// The busy loop that times the programming pulses: its calibration against the BIOS tick count,
// the conversion of microseconds into loop counts, and the timed wait with its timing mark.
#include "menuprog/Real48.h"
#include "pc/clock/Clock.h"
#include "pc/crt/Crt.h"
#include "pc/ports/ParallelPort.h"
#include "pc/ports/PortBus.h"

#include <cstdint>

namespace menuprog {

struct LoopCount {
    std::uint16_t high = 0;
    std::uint16_t low = 0;
};

class LoopTimer {
public:
    // The timing mark goes to the data register of LPT2, whatever port the board is on.
    static constexpr std::uint16_t kTimingMarkPort =
        pc::RegisterAddress(pc::kParallelPortBases[1], pc::PortRegister::Data);
    static_assert(kTimingMarkPort == 0x278);

    LoopTimer(pc::Clock& clock, pc::PortBus& ports) : clock_(clock), ports_(ports) {}

    // Measures LoopsPerMicrosecond over 18 ticks and writes the two result lines.
    void CalibrateLoops(pc::Crt& screen);
    // n turns of the count-down loop.
    void SpinLoop(std::uint16_t n) { clock_.SpinTurns(n); }
    LoopCount MicrosToLoops(long double micros) const;
    // high * 65536 + low turns of the loop between the marks 0x01 and 0x00 on port 0x278.
    // Given atLeastMicros, the wait lasts that long on the monotonic clock, the loop count
    // being only the estimate: it is cut short when the time is up and lengthened when the
    // loop ran faster than at calibration, so a pulse is never shorter than asked and stays
    // close to it.
    void TimedSpin(std::uint16_t high, std::uint16_t low, std::uint32_t atLeastMicros = 0);
    // At least `micros` on the monotonic clock, spun without the timing mark (the waits of the
    // pulses the original did not time, now given the times of the timed ones).
    void SpinFor(std::uint32_t micros);
    // The loop count for a time, then the wait itself.
    void TimedWait(LoopCount loops, std::uint32_t micros) {
        TimedSpin(loops.high, loops.low, micros);
    }

    long double LoopsPerMicrosecond() const { return FromReal48(loopsPerMicrosecond_); }
    // Stored as the 6-byte real, so the value read back is rounded as the calibration's is.
    void SetLoopsPerMicrosecond(long double value) { loopsPerMicrosecond_ = ToReal48(value); }

private:
    // Spins until the monotonic clock reads `until` (microseconds); `now` is its last reading.
    void SpinUntil(std::uint64_t until, std::uint64_t now);

    pc::Clock& clock_;
    pc::PortBus& ports_;
    Real48 loopsPerMicrosecond_{};
};

// The calibration constant as the result line shows it: exponent notation, 15 significant
// digits, right-aligned in 23 characters (" 2.00000000000000E+0001").
std::string FormatCalibrationConstant(long double value);

} // namespace menuprog
