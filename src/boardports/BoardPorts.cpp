#include "boardports/BoardPorts.h"

#include "pc/errors/ErrorText.h"
#include "pc/ports/BoardWiring.h"
#include "pc/ports/IoPort.h"
#include "pc/ports/ParallelPort.h"
#include "pc/ports/PpdevPort.h"
#include "sim/ChipFile.h"
#include "sim/SimBoard.h"
#include "sim/SimOptions.h"

#include <cerrno>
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
                       pc::ExitGuard* guard)
    : environment_(environment), clock_(clock), console_(console), guard_(guard) {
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
        console_.Diagnostic("CIPOVAR_BOARD=" + board +
                            ": neznama volba (zname jsou auto, sim, ppdev, ioport), beru auto.");
    }
    if (!environment_.trace.empty()) {
        const int fd =
            ::open(environment_.trace.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            console_.Diagnostic("CIPOVAR_TRACE: nemohu otevrit " + environment_.trace + " (" +
                                pc::ErrorText(errno) + "), zaznam portu se nepise.");
        } else {
            tracer_ = std::make_unique<pc::TracingPortBus>(dispatch_, clock_, fd);
            if (guard_ != nullptr) {
                traceOnExit_ =
                    guard_->Add([this] { FlushTrace(); }, pc::ExitGuard::Runs::AtEndAndBeforeStop);
            }
        }
    }
}

BoardPorts::~BoardPorts() {
    traceOnExit_.Release();
    simIdleOnExit_.Release();
    tracer_.reset();
    for (auto& port : hardware_) {
        port.reset(); // each leaves its board idle
    }
    simOnExit_.Release();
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
            pc::wiring::WriteIdleTransfer(
                [this, base](pc::PortRegister reg, std::uint8_t value) {
                    Out(pc::RegisterAddress(base, reg), value);
                },
                [this](unsigned micros) { clock_.WaitMicros(micros); },
                sim_->In(pc::RegisterAddress(base, pc::PortRegister::Control)));
        }
    }
}

void BoardPorts::KeepRecords() {
    if (sim_) {
        sim_->SaveChip();
    }
    FlushTrace();
}

void BoardPorts::Out(std::uint16_t address, std::uint8_t value) {
    if (tracer_) {
        tracer_->Out(address, value);
    } else {
        dispatch_.Out(address, value);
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
    if (tracer_) {
        tracer_->BeginTimedStretch();
    }
}

void BoardPorts::EndTimedStretch() {
    if (tracer_) {
        tracer_->EndTimedStretch();
    }
}

void BoardPorts::Dispatch::Out(std::uint16_t address, std::uint8_t value) {
    if (pc::PortBus* backend = owner_.BackendFor(address)) {
        backend->Out(address, value);
    }
}

std::uint8_t BoardPorts::Dispatch::In(std::uint16_t address) {
    pc::PortBus* backend = owner_.BackendFor(address);
    return backend != nullptr ? backend->In(address) : 0xFF;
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
    return {BackendKind::Unavailable, pc::PortName(base) + " neni standardni paralelni port"};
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
            simDescription_ += file.empty() ? ", cip jen pro tento beh" : ", cip ulozen v " + file;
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
    Choice choice = choice_;
    if (choice == Choice::Auto) {
        if (::access(device.c_str(), F_OK) == 0) {
            console_.Diagnostic(port + ": pracuji s programatorem na " + device + ".");
            choice = Choice::Ppdev;
        } else {
            Sim();
            console_.Diagnostic(
                port + ": " + device +
                " neexistuje, pracuji se SIMULOVANYM programatorem: " + simDescription_ + ".");
            kinds_[index] = BackendKind::Simulated;
            return sim_.get();
        }
    }
    switch (choice) {
    case Choice::Sim:
        Sim();
        console_.Diagnostic(port + ": pracuji se SIMULOVANYM programatorem: " + simDescription_ +
                            ".");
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
