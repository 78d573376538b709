#include "boardports/BoardPorts.h"

#include "pc/errors/ErrorText.h"
#include "pc/language/Translate.h"
#include "pc/ports/BoardWiring.h"
#include "pc/ports/IoPort.h"
#include "pc/ports/ParallelPort.h"
#include "pc/ports/PpdevPort.h"
#include "pc/ports/TraceFile.h"
#include "sim/ChipFile.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace boardports {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string{} : std::string{value};
}

} // namespace

PortEnvironment PortEnvironment::FromProcess() {
    PortEnvironment environment;
    environment.board = Variable("CIPOVAR_BOARD");
    environment.parport = {Variable("CIPOVAR_PARPORT_1"), Variable("CIPOVAR_PARPORT_2"),
                           Variable("CIPOVAR_PARPORT_3")};
    environment.sim = Variable("CIPOVAR_SIM");
    environment.simChip = Variable("CIPOVAR_SIM_CHIP");
    environment.trace = Variable("CIPOVAR_TRACE");
    environment.xdgStateHome = Variable("XDG_STATE_HOME");
    environment.home = Variable("HOME");
    return environment;
}

BoardPorts::BoardPorts(const PortEnvironment& environment, pc::Clock& clock, pc::Console& console,
                       pc::ExitGuard* guard, bool withGuardian)
    : environment_(environment), clock_(clock), console_(console), guard_(guard),
      withGuardian_(withGuardian) {
    const std::string& board = environment_.board;
    if (board.empty() || board == "auto") {
        choice_ = Choice::Auto;
    } else if (board == "sim") {
        choice_ = Choice::Sim;
    } else if (board == "ppdev") {
        choice_ = Choice::Ppdev;
    } else if (board == "ioport") {
        choice_ = Choice::IoPort;
    } else {
        console_.Diagnostic(pc::Fill(
            pc::Tr("CIPOVAR_BOARD={1}: neznama volba (zname jsou auto, sim, ppdev, ioport), beru "
                   "auto."),
            board));
    }
    if (guard_ != nullptr && withGuardian_) {
        // The last of the exit actions: the board is left, the records are written.
        guardianOnExit_ = guard_->Add([this] { guardian_.Release(); });
    }
    if (!environment_.trace.empty()) {
        const pc::TraceOpening opening = pc::OpenTraceFile(environment_.trace);
        if (opening.fd < 0) {
            console_.Diagnostic(pc::Fill(pc::Tr("CIPOVAR_TRACE: {1}, zaznam portu se nezapisuje."),
                                         opening.problem));
        } else {
            const std::string path = environment_.trace;
            tracer_ = std::make_unique<pc::TracingPortBus>(
                dispatch_, clock_, opening.fd, &mirror_, [this, path](int error) {
                    console_.Diagnostic(pc::Fill(pc::Tr("CIPOVAR_TRACE: zapis do {1} selhal ({2}), "
                                                        "zaznam portu je neuplny."),
                                                 path, pc::ErrorText(error)));
                });
            tracer_->Remark(pc::RunRemark(clock_.MonotonicMicros(), program_invocation_short_name));
            tracer_->Flush();
            if (guard_ != nullptr) {
                traceOnExit_ =
                    guard_->Add([this] { FlushTrace(); }, pc::ExitGuard::Runs::AtEndAndBeforeStop);
                traceEndOnExit_ =
                    guard_->Add([this] { tracer_->Finish(pc::TracingPortBus::kEndWaitMillis); });
            }
        }
    }
}

BoardPorts::~BoardPorts() {
    traceEndOnExit_.Release();
    traceOnExit_.Release();
    simIdleOnExit_.Release();
    tracer_.reset();
    for (auto& port : hardware_) {
        port.reset(); // each leaves its board idle
    }
    simOnExit_.Release();
    guardianOnExit_.Release();
    guardian_.Release();
}

void BoardPorts::StartGuardian() {
    guardianBehind_ = false;
    std::vector<int> kept;
    if (tracer_) {
        kept.push_back(tracer_->Descriptor());
    }
    for (const auto& port : hardware_) {
        if (port != nullptr && port->Descriptor() >= 0) {
            kept.push_back(port->Descriptor());
        }
    }
    guardian_.Start(kept, [this] { PowerDownForTheEndedProgram(); });
}

void BoardPorts::PowerDownForTheEndedProgram() {
    inGuardian_ = true;
    for (std::size_t i = 0; i < backends_.size(); ++i) {
        if (backends_[i] == nullptr || !mirror_.Powered(i)) {
            continue;
        }
        const pc::wiring::BoardTransfer last = mirror_.Transfer(i);
        if (kinds_[i] == BackendKind::Simulated && sim_->GetChip() != nullptr &&
            (last.PortLines & pc::wiring::kPortLinesProg) == 0) {
            // The simulated chip went with the program: the pulse it had under way ends on
            // its file, as the chip would have ended it.
            const bool latchDrives = (last.ControlByte & pc::wiring::kLatchOff) == 0;
            sim_->GetChip()->EndStoredPulse(latchDrives ? last.DataByte : 0xFF);
        }
        const std::uint16_t base = pc::kParallelPortBases[i];
        // Spun, not slept: a process that sleeps on a busy machine wakes late.
        const auto spin = [this](std::uint64_t micros) {
            const std::uint64_t until = clock_.MonotonicMicros() + micros;
            while (clock_.MonotonicMicros() < until) {
                clock_.SpinTurns(64);
            }
        };
        pc::wiring::WritePowerDown(
            last, clock_.MonotonicMicros() - mirror_.ProgRoseMicros(i),
            [this, base](pc::PortRegister reg, std::uint8_t value) {
                Out(pc::RegisterAddress(base, reg), value);
            },
            [&spin] { spin(100); }, spin);
    }
    if (tracer_) {
        tracer_->Finish(pc::TracingPortBus::kEndWaitMillis);
    }
}

void BoardPorts::FlushTrace() {
    if (tracer_) {
        tracer_->Flush();
    }
}

void BoardPorts::LeaveSimulationIdle() {
    for (std::size_t i = 0; i < backends_.size(); ++i) {
        if (kinds_[i] == BackendKind::Simulated) {
            const std::uint16_t base = pc::kParallelPortBases[i];
            pc::wiring::WriteIdleEndingAPulse(
                sim_->In(pc::RegisterAddress(base, pc::PortRegister::Control)),
                [this, base](pc::PortRegister reg, std::uint8_t value) {
                    Out(pc::RegisterAddress(base, reg), value);
                },
                [this] { clock_.WaitMicros(100); },
                [this](std::uint64_t micros) { clock_.WaitMicros(micros); });
        }
    }
}

void BoardPorts::KeepRecords() {
    if (sim_) {
        sim_->SaveChip();
    }
    FlushTrace();
}

void BoardPorts::EndLeavingTheLines() {
    KeepRecords();
    if (tracer_) {
        tracer_->Finish(pc::TracingPortBus::kEndWaitMillis);
    }
    guardian_.Release();
}

void BoardPorts::Out(std::uint16_t address, std::uint8_t value) {
    mirror_.Written(address, value, clock_.MonotonicMicros());
    if (tracer_) {
        tracer_->Out(address, value);
    } else {
        dispatch_.Out(address, value);
    }
    if (guardianBehind_ && stretchDepth_ == 0) {
        StartGuardian();
    }
}

std::uint8_t BoardPorts::In(std::uint16_t address) {
    return tracer_ ? tracer_->In(address) : dispatch_.In(address);
}

std::string BoardPorts::PortFailure(std::uint16_t address) {
    // A port not chosen yet has not been tried.
    const std::size_t index = PortIndex(address);
    pc::PortBus* backend = index < backends_.size() ? backends_[index] : nullptr;
    return backend != nullptr ? backend->PortFailure(address) : std::string{};
}

void BoardPorts::BeginTimedStretch() {
    ++stretchDepth_;
    if (tracer_) {
        tracer_->BeginTimedStretch();
    }
}

void BoardPorts::EndTimedStretch() {
    if (tracer_) {
        tracer_->EndTimedStretch();
    }
    if (stretchDepth_ > 0 && --stretchDepth_ == 0 && guardianBehind_) {
        // The port's device is open now, and no timing depends on this moment.
        StartGuardian();
    }
}

void BoardPorts::Dispatch::Out(std::uint16_t address, std::uint8_t value) {
    const std::size_t i = PortIndex(address);
    if (owner_.inGuardian_ && i < owner_.kinds_.size() &&
        owner_.kinds_[i] == BackendKind::Simulated) {
        return; // the simulated board went with the program; the trace records the writes
    }
    if (pc::PortBus* backend = owner_.BackendFor(address)) {
        backend->Out(address, value);
        owner_.NoteDevice(PortIndex(address));
    }
}

std::uint8_t BoardPorts::Dispatch::In(std::uint16_t address) {
    pc::PortBus* backend = owner_.BackendFor(address);
    if (backend == nullptr) {
        return 0xFF;
    }
    const std::uint8_t value = backend->In(address);
    owner_.NoteDevice(PortIndex(address));
    return value;
}

void BoardPorts::NoteDevice(std::size_t index) {
    // Once a real port is open, the trace says which device and address its accesses reach
    // (before the line of the access that opened it); its access lines keep the program's
    // addresses, which the tools that read traces know.
    if (noted_[index] || hardware_[index] == nullptr || !hardware_[index]->IsOpen()) {
        return;
    }
    noted_[index] = true;
    if (tracer_) {
        char remark[32];
        std::snprintf(remark, sizeof remark, "%X at %X", pc::kParallelPortBases[index],
                      hardware_[index]->DeviceBase());
        tracer_->Remark("port " + std::string(remark) + " on " + devices_[index]);
    }
}

std::uint32_t BoardPorts::DeviceBase(std::uint16_t base) {
    const std::size_t index = PortIndex(base);
    return index < hardware_.size() && hardware_[index] != nullptr ? hardware_[index]->DeviceBase()
                                                                   : base;
}

PortBackend BoardPorts::Backend(std::uint16_t base) const {
    for (std::size_t i = 0; i < std::size(pc::kParallelPortBases); ++i) {
        if (base == pc::kParallelPortBases[i]) {
            if (hardware_[i] != nullptr && hardware_[i]->Failed()) {
                return {BackendKind::Unavailable, hardware_[i]->Failure()};
            }
            return {kinds_[i], {}};
        }
    }
    return {BackendKind::Unavailable,
            pc::Fill(pc::Tr("{1} neni standardni paralelni port"), pc::PortName(base))};
}

std::size_t BoardPorts::PortIndex(std::uint16_t address) {
    std::size_t i = 0;
    while (i < std::size(pc::kParallelPortBases) &&
           (address < pc::kParallelPortBases[i] || address > pc::kParallelPortBases[i] + 2)) {
        ++i;
    }
    return i;
}

pc::PortBus* BoardPorts::BackendFor(std::uint16_t address) {
    const std::size_t i = PortIndex(address);
    if (i == backends_.size()) {
        return nullptr;
    }
    if (backends_[i] == nullptr) {
        backends_[i] = Choose(i);
        guardianBehind_ = withGuardian_;
    }
    return backends_[i];
}

sim::SimBoard& BoardPorts::Sim() {
    if (!sim_) {
        const sim::ParsedSimOptions parsed = sim::ParseSimOptions(environment_.sim);
        for (const std::string& error : parsed.errors) {
            console_.Diagnostic(error);
        }
        std::string file = environment_.simChip;
        if (file.empty() && parsed.options.chip != nullptr) {
            file = sim::DefaultChipFilePath(environment_.xdgStateHome.c_str(),
                                            environment_.home.c_str(), *parsed.options.chip);
        }
        simDescription_ = sim::Describe(parsed.options);
        if (parsed.options.chip != nullptr && !parsed.options.boardAbsent) {
            simDescription_ =
                file.empty() ? pc::Fill(pc::Tr("{1}, cip jen pro tento beh"), simDescription_)
                             : pc::Fill(pc::Tr("{1}, cip ulozen v {2}"), simDescription_, file);
        }
        sim_ = std::make_unique<sim::SimBoard>(
            clock_, parsed.options, file,
            [this](std::string_view line) { console_.Diagnostic(line); });
        if (guard_ != nullptr) {
            // A program ended by a signal still keeps what it programmed.
            simOnExit_ =
                guard_->Add([this] { sim_->SaveChip(); }, pc::ExitGuard::Runs::AtEndAndBeforeStop);
            // However the program ends, the simulated board is left idle as a real port is,
            // through the trace, so that a crash's trace ends as the board would be left. It
            // runs before the chip file and the trace are written.
            simIdleOnExit_ = guard_->Add([this] { LeaveSimulationIdle(); });
        }
    }
    return *sim_;
}

pc::PortBus* BoardPorts::Choose(std::size_t index) {
    const std::uint16_t base = pc::kParallelPortBases[index];
    const std::string port = pc::PortName(base);
    const std::string device = environment_.parport[index].empty()
                                   ? "/dev/parport" + std::to_string(index)
                                   : environment_.parport[index];
    devices_[index] = device;
    Choice choice = choice_;
    if (choice == Choice::Auto) {
        if (::access(device.c_str(), F_OK) == 0) {
            // The port says which device it works on once it has it.
            choice = Choice::Ppdev;
        } else {
            Sim();
            console_.Diagnostic(
                pc::Fill(pc::Tr("{1}: {2} neexistuje, pracuji se SIMULOVANYM programatorem: {3}."),
                         port, device, simDescription_));
            kinds_[index] = BackendKind::Simulated;
            return sim_.get();
        }
    }
    switch (choice) {
    case Choice::Sim:
        Sim();
        console_.Diagnostic(pc::Fill(pc::Tr("{1}: pracuji se SIMULOVANYM programatorem: {2}."),
                                     port, simDescription_));
        kinds_[index] = BackendKind::Simulated;
        return sim_.get();
    case Choice::Ppdev:
        hardware_[index] = std::make_unique<pc::PpdevPort>(base, device, clock_, console_, guard_);
        kinds_[index] = BackendKind::Ppdev;
        break;
    case Choice::IoPort:
        hardware_[index] = std::make_unique<pc::IoPort>(base, clock_, console_, guard_);
        kinds_[index] = BackendKind::RawPorts;
        break;
    case Choice::Auto:
        break;
    }
    return hardware_[index].get();
}

} // namespace boardports
