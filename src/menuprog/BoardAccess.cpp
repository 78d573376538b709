#include "menuprog/BoardAccess.h"

#include "menuprog/Texts.h"
#include "pc/language/Translate.h"

#include <utility>

namespace menuprog {
namespace {

constexpr int kUpperTop = 1, kUpperBottom = 12;

// A write cycle ends as pc::wiring::ReadWriteCycle has it; a chip still busy 10 ms after PROG's
// rise is left to the power-down.
constexpr std::uint64_t kReadyTimeoutMicros = 10000;
constexpr std::uint64_t kWriteCyclePollMicros = 5;
// The bottom row is the menu's: the note about the board stays there during an operation.
constexpr int kLowerTop = 13, kLowerBottom = pc::kCrtRows - 1;

char Digit(int flag) {
    return flag ? '1' : '0';
}

} // namespace

BoardAccess::BoardAccess(pc::PortBus& ports, pc::Clock& clock, pc::Crt& screen,
                         std::function<int()> pendingSignal)
    : ports_(ports), clock_(clock), screen_(screen), pendingSignal_(std::move(pendingSignal)),
      timer_(clock, ports) {}

BoardAccess::TimedPulseSection::TimedPulseSection(BoardAccess& board)
    : realtime_(board.owner_ != nullptr ? board.owner_->Timed()
                                        : pc::RealtimeScheduling::Section{}),
      stretch_(board.ports_) {}

bool BoardAccess::BeforeKeyWait() {
    if (Halted()) {
        return true;
    }
    if (owner_ != nullptr) {
        owner_->CommitRecords();
    }
    return CheckSignal();
}

void BoardAccess::Halt(OperationStop stop) {
    if (stop_.reason == StopReason::None) {
        stop_ = std::move(stop);
    }
}

bool BoardAccess::CheckSignal() {
    if (pendingSignal_ && !signalHandled_ && !Halted()) {
        if (const int signal = pendingSignal_(); signal != 0) {
            Halt({StopReason::Signal, signal, {}});
        }
    }
    return Halted();
}

void BoardAccess::SendBoardLines(bool show) {
    if (CheckSignal()) {
        return;
    }
    lower_ = Position{screen_.WhereX(), screen_.WhereY()};
    BoardLines& l = lines_;
    l.LatchPhase = 1;
    const std::uint8_t control = l.ControlByte();
    std::uint8_t controlRegister = l.ControlRegister();
    if (show) {
        screen_.Window(1, kUpperTop, pc::kCrtColumns, kUpperBottom);
        screen_.GotoXY(upper_.x, upper_.y);
        screen_.Write("* D1=" + BinText8(control) + "  ");
        DebugLabel("<DH>");
        if (Halted()) {
            return;
        }
    }
    ports_.Out(DataPort(), control);
    if (show) {
        ShowLatchedFlags();
        if (Halted()) {
            return;
        }
    }
    ControlWritten(controlRegister);
    l.LatchPhase = 0;
    const std::uint8_t data = l.DataByte();
    controlRegister = l.ControlRegister();
    if (show) {
        screen_.Write("**  D2=" + BinText8(data));
    }
    ports_.Out(DataPort(), data);
    if (show) {
        ShowDataFlags();
    }
    ControlWritten(controlRegister);
    NotePower();
    if (show && !Halted()) {
        BackToLowerWindow();
    }
}

void BoardAccess::ShowLatchedFlags() {
    const BoardLines& l = lines_;
    std::string text = "  (";
    text += {Digit(l.Rst5()), Digit(l.Rst12()), Digit(1 - l.Prog), Digit(1 - l.LatchPhase)};
    text += ")  ";
    const std::pair<const char*, int> named[] = {
        {"RST5", l.Rst5()}, {"RST12", l.Rst12()}, {"PROG", l.Prog}, {"INT1", l.P33},
        {"T0", l.P34},      {"T1", l.P35},        {"P37", l.P37},   {"Xt", l.Xtal}};
    for (const auto& [name, level] : named) {
        text += ' ';
        text += name;
        text += ':';
        text += Digit(level);
    }
    text += "\r\n";
    screen_.Write(text);
    DebugLabel("<RH>");
}

void BoardAccess::ShowDataFlags() {
    const BoardLines& l = lines_;
    std::string text = "  (";
    text += {Digit(l.Rst5()), Digit(l.Rst12()), Digit(1 - l.Prog), '1'};
    text += ")\r\n";
    screen_.Write(text);
}

void BoardAccess::BackToLowerWindow() {
    upper_ = Position{screen_.WhereX(), screen_.WhereY()};
    screen_.Window(1, kLowerTop, pc::kCrtColumns, kLowerBottom);
    screen_.GotoXY(lower_.x, lower_.y);
}

void BoardAccess::WriteControlRegister(std::uint8_t value) {
    ControlWritten(value);
}

void BoardAccess::ControlWritten(std::uint8_t value) {
    if (pc::wiring::PulseUnderWay(control_) && pc::PinLevel(value, pc::wiring::kProgPin) != 0) {
        writeCycleFrom_ = clock_.MonotonicMicros();
    }
    control_ = value;
    ports_.Out(ControlPort(), value);
}

void BoardAccess::WaitWriteCycle() {
    if (!writeCycleFrom_) {
        return;
    }
    const std::uint64_t rose = *writeCycleFrom_;
    writeCycleFrom_.reset();
    const pc::TimedStretch stretch(ports_);
    bool busySeen = false;
    for (;;) {
        const std::uint64_t now = clock_.MonotonicMicros();
        const bool ready = pc::PinLevel(ports_.In(StatusPort()), pc::wiring::kReadyPin) != 0;
        const pc::wiring::WriteCycleRead read =
            pc::wiring::ReadWriteCycle(ready, busySeen, now - rose);
        busySeen = busySeen || read == pc::wiring::WriteCycleRead::Busy;
        if (read == pc::wiring::WriteCycleRead::Ended || now >= rose + kReadyTimeoutMicros) {
            return;
        }
        clock_.WaitMicros(read == pc::wiring::WriteCycleRead::ReadyWithoutBusy
                              ? rose + pc::wiring::kByteWriteMaxMicros - now
                              : kWriteCyclePollMicros);
    }
}

void BoardAccess::ReadStatusLines() {
    if (CheckSignal()) {
        return;
    }
    const std::uint8_t status = ports_.In(StatusPort());
    NotePower();
    if (Halted()) {
        return;
    }
    using pc::wiring::kNibblePins;
    lines_.In0 = pc::PinLevel(status, kNibblePins[0]);
    lines_.In1 = pc::PinLevel(status, kNibblePins[1]);
    lines_.In2 = pc::PinLevel(status, kNibblePins[2]);
    lines_.In3 = pc::PinLevel(status, kNibblePins[3]);
    lines_.Ready = pc::PinLevel(status, pc::wiring::kReadyPin);
}

void BoardAccess::NotePower() {
    const bool powered = lines_.Powered();
    if (powered && !held_) {
        held_ = true;
        if (owner_ != nullptr) {
            operation_ = owner_->Open(pc::BoardOwner::Pace::RealtimeWhenTimed);
        }
    } else if (!powered && held_) {
        ForgetOperation();
    }
    if (held_ && !signalHandled_) {
        if (std::string failure = ports_.PortFailure(portBase_); !failure.empty()) {
            Halt({StopReason::PortGaveOut, 0, std::move(failure)});
        }
    }
}

void BoardAccess::ForgetOperation() {
    held_ = false;
    operation_ = {};
}

void BoardAccess::ResetLines() {
    lines_.RstOff();
    lines_.SupplyOff();
    lines_.Xtal = 0;
    SendBoardLines(false);
}

void BoardAccess::PowerDown(bool show) {
    lines_.Xtal = 0;
    SendBoardLines(show);
    lines_.RstOff();
    SendBoardLines(show);
    lines_.SupplyOff();
    SendBoardLines(show);
}

void BoardAccess::PowerDownAfterSignal() {
    signalHandled_ = true;
    // A pulse under way (a debug stop inside the stepped one, the lock-bit item's displayed
    // transfers) ends first with 12 V held after it, and the byte or lock bit it wrote is given
    // its write cycle, before anything else changes.
    if (pc::wiring::PulseUnderWay(control_)) {
        WriteControlRegister(pc::wiring::EndPulse(control_));
        BiosWait(pc::wiring::kVppHoldMicros);
    }
    WaitWriteCycle();
    // A signal may come while the latch drives a byte onto P1 (a write, in write mode, where
    // the chip does not drive it); the latch lets go with the first transfer, so that the
    // unpowered chip is not fed through its pins.
    lines_.P1Release = 1;
    PowerDown(false);
}

void BoardAccess::WaitDebugKey() {
    const char key = screen_.ReadKey();
    if (Halted()) {
        return; // the wait was left
    }
    if (key == pc::kKeyEsc) {
        Halt({StopReason::EndRequested, 0, {}});
        return;
    }
    if (key == 'f' || key == 'F') {
        debugMode_ = false;
    }
}

void BoardAccess::DebugPause() {
    if (debugMode_ && !Halted()) {
        screen_.Write(Line(pc::Tr("Klabni keybu")));
        WaitDebugKey();
    }
}

void BoardAccess::DebugLabel(std::string_view text) {
    if (Halted()) {
        return;
    }
    screen_.Write(text);
    if (debugMode_) {
        WaitDebugKey();
    }
}

} // namespace menuprog
