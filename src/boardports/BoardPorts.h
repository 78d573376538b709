#pragma once
// The port bus the programs use, and the one place that knows both the port layer's backends
// and the simulated board. It reads the environment once and, on the first access to
// each standard port (LPT1 0x378, LPT2 0x278, LPT3 0x3BC), picks that port's backend:
//
//   CIPOVAR_BOARD      auto (default): ppdev when the port's device node exists, else sim;
//                      sim, ppdev or ioport to insist on one
//   CIPOVAR_PARPORT_n  the device of LPTn (default /dev/parport0, 1, 2)
//   CIPOVAR_SIM        what the simulated board holds (see sim/SimOptions.h)
//   CIPOVAR_SIM_CHIP   the file that keeps the simulated chip
//   CIPOVAR_TRACE      a file (or FIFO) that every access is appended to
//
// With a guardian (the programs have one), a process forked once the ports are chosen powers
// the chip down should the program be killed with the board powered (see pc/exit/Guardian.h):
// it shares the board's state as the last writes left it (BoardMirror), the port's device, the
// trace's held lines and, for the simulated board, the chip's file, which the chip keeps
// current, and it ends a pulse under way on it as the chip would have.
//
// It says on the console's diagnostic channel which board it drives whenever that is not real
// hardware, and for auto which one it took; Backend tells a program the same as a value.
// Accesses outside the three ports go nowhere.
#include "pc/clock/Clock.h"
#include "pc/console/Console.h"
#include "pc/exit/ExitGuard.h"
#include "pc/exit/Guardian.h"
#include "pc/ports/BoardMirror.h"
#include "pc/ports/HardwareParallelPort.h"
#include "pc/ports/PortBus.h"
#include "pc/ports/TracingPortBus.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace sim {
class SimBoard;
}

namespace boardports {

struct PortEnvironment {
    std::string board;                  // CIPOVAR_BOARD
    std::array<std::string, 3> parport; // CIPOVAR_PARPORT_1..3
    std::string sim;                    // CIPOVAR_SIM
    std::string simChip;                // CIPOVAR_SIM_CHIP
    std::string trace;                  // CIPOVAR_TRACE
    std::string xdgStateHome;           // XDG_STATE_HOME
    std::string home;                   // HOME

    static PortEnvironment FromProcess();
};

// What drives one standard port. NotChosen until the port's first access; a real port whose
// device cannot be had becomes Unavailable once it has tried, with the line the user was shown.
enum class BackendKind { NotChosen, Simulated, Ppdev, RawPorts, Unavailable };
struct PortBackend {
    BackendKind kind = BackendKind::NotChosen;
    std::string reason; // for Unavailable
};

class BoardPorts final : public pc::PortBus {
public:
    // The guard, when given, leaves the board idle however it catches the program's end, a
    // real one and the simulated one alike; a real port is left idle when it is destroyed,
    // too (the simulated board's trace then ends where the program left it).
    BoardPorts(const PortEnvironment& environment, pc::Clock& clock, pc::Console& console,
               pc::ExitGuard* guard, bool withGuardian = false);
    ~BoardPorts() override;
    BoardPorts(const BoardPorts&) = delete;
    BoardPorts& operator=(const BoardPorts&) = delete;

    void Out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t In(std::uint16_t address) override;
    std::string PortFailure(std::uint16_t address) override;
    std::uint32_t DeviceBase(std::uint16_t base) override;
    void BeginTimedStretch() override;
    void EndTimedStretch() override;

    // The backend of the port at base; Unavailable for an address that is no standard port.
    PortBackend Backend(std::uint16_t base) const;
    // The simulated board, once a port has chosen it; otherwise null.
    sim::SimBoard* Simulation() { return sim_.get(); }
    // Keeps what the run did, the simulated chip in its file and the trace gathered so far
    // (as far as the trace's file takes it without waiting), at a power-down, before a wait
    // for the user, and for a program that ends without shutting the ports down.
    void KeepRecords();
    // The same, whenever the program's board owner commits the records.
    void CommitRecords() override { KeepRecords(); }
    // For a program that ends on purpose with the board as the user stopped it (the chip
    // perhaps powered): the records kept and written out in full, and the guardian told that
    // the program ended in order, so that it leaves the board alone.
    void EndLeavingTheLines();

private:
    enum class Choice { Auto, Sim, Ppdev, IoPort };
    class Dispatch final : public pc::PortBus {
    public:
        explicit Dispatch(BoardPorts& owner) : owner_(owner) {}
        void Out(std::uint16_t address, std::uint8_t value) override;
        std::uint8_t In(std::uint16_t address) override;

    private:
        BoardPorts& owner_;
    };

    // The port an address belongs to; the number of ports for none.
    static std::size_t PortIndex(std::uint16_t address);
    pc::PortBus* BackendFor(std::uint16_t address);
    // After an access to port `index`: notes in the trace, once, where a real port went.
    void NoteDevice(std::size_t index);
    void FlushTrace();
    // The guardian for the ports chosen so far, with the descriptors it needs.
    void StartGuardian();
    // In the guardian, once the program has died: each powered board powered down.
    void PowerDownForTheEndedProgram();
    // The idle transfer, through the trace, on every port that drives the simulated board.
    void LeaveSimulationIdle();
    pc::PortBus* Choose(std::size_t index);
    sim::SimBoard& Sim();

    PortEnvironment environment_;
    pc::Clock& clock_;
    pc::Console& console_;
    pc::ExitGuard* guard_;
    Choice choice_ = Choice::Auto;
    std::unique_ptr<sim::SimBoard> sim_;
    std::string simDescription_;
    pc::ExitGuard::Registration simOnExit_;
    pc::ExitGuard::Registration simIdleOnExit_;
    pc::ExitGuard::Registration guardianOnExit_;
    pc::ExitGuard::Registration traceOnExit_;
    pc::ExitGuard::Registration traceEndOnExit_;
    std::array<std::unique_ptr<pc::HardwareParallelPort>, 3> hardware_;
    std::array<pc::PortBus*, 3> backends_{};
    std::array<BackendKind, 3> kinds_{};
    std::array<std::string, 3> devices_;
    std::array<bool, 3> noted_{};
    Dispatch dispatch_{*this};
    pc::BoardMirror mirror_;
    std::unique_ptr<pc::TracingPortBus> tracer_;
    bool withGuardian_;
    pc::Guardian guardian_;
    bool guardianBehind_ = false; // a port was chosen since the guardian started
    bool inGuardian_ = false;     // this is the guardian's copy, the program has ended
    int stretchDepth_ = 0;
};

} // namespace boardports
