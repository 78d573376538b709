#include "board/BoardLink.h"

#include "pc/language/Translate.h"
#include "pc/ports/BoardWiring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace board {
namespace {

// The status register when nothing answers: every input pin high, so a data byte reads as
// 0xFF and the chip looks ready.
constexpr std::uint8_t kStatusWithNothingAttached = pc::kStatusOpen;

constexpr std::uint32_t kInnerTurns = 0xFFFF;

// 6,553,500 turns (the first run) take this long or more before the result is trusted as it
// stands. On today's processors the first run lasts a few milliseconds, too short to stand
// for the loop's speed (an interrupt or a change of processor speed weighs heavily in it), so
// the count is measured again over a longer run.
constexpr double kTrustedRunHundredths = 3.0;
// The second run is made long enough to last about this long (a few tens of milliseconds,
// which the microsecond clock measures precisely and a user does not notice), and never
// longer than 100 times the first run.
constexpr double kSecondRunTargetHundredths = 3.0;
constexpr std::uint16_t kSecondRunMaxHigh = 10000;

// Delay counts its turns in this many pieces and looks at the monotonic clock between them,
// so that it ends a fraction of a percent after its deadline even when the loop runs slower
// than it did at calibration (a clock reading costs a few tens of nanoseconds, a piece of a
// 100 us delay a quarter of a microsecond).
constexpr std::int64_t kDelayPieces = 400;

// Hundredths of a second that DelayLoop (High, 0) takes, on the monotonic clock (which,
// unlike the time of day, cannot step back at midnight or when the clock is set).
double MeasureDelayLoop(BoardLink& link, pc::Clock& clock, std::uint16_t high) {
    const std::uint64_t start = clock.MonotonicMicros();
    link.DelayLoop(high, 0);
    return static_cast<double>(clock.MonotonicMicros() - start) / 10'000.0;
}

} // namespace

BoardLink::BoardLink(pc::PortBus& bus, pc::Clock& clock, pc::Console& console)
    : bus_(bus), clock_(clock), console_(console) {}

void BoardLink::SetPortBase(std::uint16_t PortIndex) {
    if (PortIndex < std::size(pc::kParallelPortBases)) {
        portBase_ = pc::kParallelPortBases[PortIndex];
    }
}

bool BoardLink::PortSelected() {
    if (portBase_ != 0) {
        return true;
    }
    if (!toldNoPort_) {
        toldNoPort_ = true;
        console_.Diagnostic(
            pc::Tr("Neni zvolen zadny paralelni port (cislo portu neni 0, 1 ani 2): na "
                   "programator se nic neposila a jeho linky se ctou jako nepripojene."));
    }
    return false;
}

void BoardLink::SetLines(std::uint8_t DataByte, std::uint8_t ControlByte, std::uint8_t PortLines) {
    const pc::TimedStretch stretch(bus_);
    const bool send = PortSelected();
    if (transferGap_ > 0.0) {
        const std::uint64_t since = clock_.MonotonicNanos() - transferEndNanos_;
        if (const double left = transferGap_ - static_cast<double>(since) * 1e-9; left > 0.0) {
            Delay(left);
        }
    }
    if (send) {
        bus_.Out(pc::RegisterAddress(portBase_, pc::PortRegister::Data), DataByte);
        bus_.Out(pc::RegisterAddress(portBase_, pc::PortRegister::Control),
                 pc::wiring::TransferControl(PortLines, false));
    }
    Delay(transferPause_);
    if (send) {
        bus_.Out(pc::RegisterAddress(portBase_, pc::PortRegister::Data), ControlByte);
        bus_.Out(pc::RegisterAddress(portBase_, pc::PortRegister::Control),
                 pc::wiring::TransferControl(PortLines, true));
    }
    transferEndNanos_ = clock_.MonotonicNanos();
    state_ = BoardState{DataByte, ControlByte, PortLines};
}

void BoardLink::SetPortLines(std::uint8_t PortLines) {
    if (PortSelected()) {
        bus_.Out(pc::RegisterAddress(portBase_, pc::PortRegister::Control),
                 pc::wiring::TransferControl(PortLines, true));
    }
    state_.PortLines = PortLines;
}

std::uint8_t BoardLink::ReadStatus() {
    if (!PortSelected()) {
        return kStatusWithNothingAttached;
    }
    return bus_.In(pc::RegisterAddress(portBase_, pc::PortRegister::Status));
}

std::string BoardLink::PortFailure() {
    if (portBase_ == 0) {
        return pc::Tr("neni vybran zadny paralelni port");
    }
    return bus_.PortFailure(portBase_);
}

std::uint8_t BoardLink::ReadNibble() {
    return static_cast<std::uint8_t>(pc::wiring::NibbleOf(ReadStatus()) << 4);
}

void BoardLink::DelayLoop(std::uint16_t High, std::uint16_t Low) {
    clock_.SpinTurns(std::uint64_t{High} * kInnerTurns + Low);
}

std::int32_t BoardLink::DelayTurns(double Seconds) const {
    if (timerCalibration_ <= 0.0 || Seconds <= 0.0) {
        return 0;
    }
    const double turns = std::round(Seconds * 655360000.0 / timerCalibration_);
    return static_cast<std::int32_t>(
        std::min(turns, static_cast<double>(std::numeric_limits<std::int32_t>::max())));
}

void BoardLink::Delay(double Seconds) {
    if (!(Seconds > 0.0)) {
        return;
    }
    const pc::TimedStretch stretch(bus_);
    // The calibrated count alone is not enough: the loop runs at whatever speed the processor
    // has now (slower under load or in a power-saving state, faster after a boost), and a
    // programming pulse must be neither shorter than asked nor much longer. So the count runs
    // until the monotonic deadline has passed, and is topped up on that clock if it ran out
    // early.
    const std::uint64_t deadline =
        clock_.MonotonicNanos() + static_cast<std::uint64_t>(std::ceil(Seconds * 1e9));
    // The turns of DelayLoop (N shr 16, N and 0xFFFF), counted in pieces.
    const std::int32_t n = DelayTurns(Seconds);
    std::int64_t left = std::int64_t{n >> 16} * kInnerTurns + (n & 0xFFFF);
    const std::int64_t piece = std::max<std::int64_t>(1, left / kDelayPieces);
    while (left > 0 && clock_.MonotonicNanos() < deadline) {
        const std::int64_t turns = std::min(left, piece);
        DelayLoop(static_cast<std::uint16_t>(turns / kInnerTurns),
                  static_cast<std::uint16_t>(turns % kInnerTurns));
        left -= turns;
    }
    // The top-up waits whole microseconds; a clock of nanoseconds is read until the end.
    for (std::uint64_t now = clock_.MonotonicNanos(); now < deadline;
         now = clock_.MonotonicNanos()) {
        clock_.WaitMicros((deadline - now + 999) / 1000);
    }
}

void BoardLink::WaitMillis(std::uint32_t millis) {
    const pc::TimedStretch stretch(bus_);
    clock_.WaitMillis(millis);
}

BoardLink::Calibration BoardLink::CalibrateTimer() {
    console_.WriteLine(pc::Fill(pc::Tr("Kalibruji casovac ({1})"), 1));
    const double first = MeasureDelayLoop(*this, clock_, 100);
    console_.WriteLine(pc::Fill(pc::Tr("Konec kalibrace ({1})"), 1));
    timerCalibration_ = first;
    if (timerCalibration_ >= kTrustedRunHundredths) {
        return Calibration::Done;
    }

    std::uint16_t high = kSecondRunMaxHigh;
    if (first > 0.0) {
        const double wanted = std::ceil(100.0 * kSecondRunTargetHundredths / first);
        high = static_cast<std::uint16_t>(std::min(wanted, double{kSecondRunMaxHigh}));
    }
    console_.WriteLine(pc::Fill(pc::Tr("Kalibruji casovac ({1})"), 2));
    console_.WriteLine(pc::Tr("Poznamka: tato operace muze trvat az 5 sekund."));
    const double second = MeasureDelayLoop(*this, clock_, high);
    console_.WriteLine(pc::Fill(pc::Tr("Konec kalibrace ({1})"), 2));
    timerCalibration_ = second * 100.0 / high;
    if (timerCalibration_ > 0.0) {
        return Calibration::Done;
    }

    console_.Write(pc::Tr("Interni chyba programu. Stisknete klavesu a program se ukonci..."));
    console_.WaitKey();
    console_.WriteLine("");
    console_.WriteLine(pc::Tr("Autor se omlouva..."));
    return Calibration::ProgramEnds;
}

} // namespace board
