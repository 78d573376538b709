#pragma once
// The programmer board on a simulated parallel port, with an AT89Cx051 in its socket.
//
// The port: a data register, a control register whose STROBE, AUTOFEED and SELECT IN bits are
// inverted on their pins, and a status register whose BUSY bit is inverted. The board: a data
// latch that takes the data lines when STROBE falls and drives P1 while its output enable is
// on; a control register that takes them when STROBE rises (mode pins, multiplexer select,
// latch enable, XTAL1, VCC); P3.2 and the RST/VPP switches straight from AUTOFEED, INIT and
// SELECT IN; a multiplexer that returns one half of P1 on ACK, BUSY, PAPER END and SELECT;
// RDY/BSY on ERROR. The board answers on each of the three standard port bases.
#include "pc/clock/Clock.h"
#include "pc/ports/PortBus.h"
#include "sim/Chip.h"
#include "sim/ChipFile.h"
#include "sim/SimOptions.h"
#include "sim/Violation.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class SimBoard final : public pc::PortBus {
public:
    // chipFile empty: the chip lives in memory only. Report receives messages for the user
    // (a chip file that cannot be read or written).
    SimBoard(
        pc::Clock& clock, const SimOptions& options, std::string chipFile = {},
        ChipFile::Report report = [](std::string_view) {});
    ~SimBoard() override;
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    void Out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t In(std::uint16_t address) override;
    // The chip file's refusal (see ChipFile::Claim): the board then takes nothing.
    std::string PortFailure(std::uint16_t address) override;

    // For tests and diagnostics.
    const std::vector<Violation>& Violations() const { return violations_; }
    std::string ViolationsText() const;
    // Departures from the datasheet's figures that a chip takes (see Violation.h).
    const std::vector<Violation>& Notes() const { return notes_; }
    std::string NotesText() const;
    // A replayed trace shows the chip ready now; see Chip::ReadyObserved.
    void ReadyObserved();
    // How precisely the times of the accesses are known; see Chip::SetTimeResolution.
    void SetTimeResolution(std::uint64_t nanos);
    // VCC off, RST/VPP at 0 V and the latch not driving P1.
    bool Idle() const;
    // Null for an empty socket.
    Chip* GetChip() { return chip_.get(); }
    const SimOptions& Options() const { return options_; }
    const ChipFile* File() const { return file_.get(); }
    std::uint8_t DataLatch() const { return dataLatch_; }
    std::uint8_t ControlLatch() const { return controlLatch_; }
    std::uint8_t ControlRegister() const { return controlRegister_; }
    // Writes the chip file now if the chip changed since it was last written.
    void SaveChip();

private:
    // A change of a line the chip sees that a slow board brings late.
    template <typename Level> struct LateChange {
        Level level;
        std::uint64_t due; // nanoseconds on the board's clock
    };
    ChipPins Pins() const;
    // RST/VPP as the port's switches ask for it.
    RstLevel SwitchedRst() const;
    // Brings in the late changes due by `nanos`, each at its own time.
    void CatchUp(std::uint64_t nanos);
    // The chip follows the lines as they now are, at `nanos`.
    void LinesChanged(std::uint64_t nanos, bool vccBefore);
    // PROG and RST/VPP follow the port's pins, at once or late.
    void FollowPortPins(std::uint64_t nanos);
    std::uint8_t P1() const;
    bool LatchDrives() const { return (controlLatch_ & 0x20) == 0; }
    std::uint8_t Status();
    void ControlWritten(std::uint8_t value);
    void Record(ViolationKind kind, const char* text, bool note);
    Chip::ViolationSink Sink();
    static std::string ListText(const std::vector<Violation>& list);

    pc::Clock& clock_;
    SimOptions options_;
    std::unique_ptr<Chip> chip_;
    std::unique_ptr<ChipFile> file_;
    std::vector<Violation> violations_;
    std::vector<Violation> notes_;

    // The port's registers as last written, starting in the board's idle state.
    std::uint8_t dataRegister_ = 0x00;
    std::uint8_t controlRegister_ = 0x16;
    // The board's two registers.
    std::uint8_t dataLatch_ = 0x00;
    std::uint8_t controlLatch_ = 0x20;
    bool conflict_ = false;
    // The levels of P3.2 and RST/VPP at the chip, and a change on its way to it.
    bool chipProg_ = false;
    RstLevel chipRst_ = RstLevel::Low;
    std::optional<std::uint64_t> progRise_;
    std::optional<LateChange<RstLevel>> rstChange_;
    // P1 as the multiplexer passes it while the chip's new output settles (until then).
    std::uint8_t heldP1_ = 0xFF;
    std::uint64_t settledAt_ = 0;
    std::uint8_t lastP1_ = 0xFF;
    std::uint64_t eventNanos_ = 0; // when what is being recorded happened
    bool twelveVoltsWithoutVcc_ = false;
    std::string refusal_;
};

} // namespace sim
