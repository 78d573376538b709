#include "wave/BoardDecoder.h"

#include "pc/language/Translate.h"

#include <cstdio>

namespace wave {
namespace {

using pc::PortRegister;
namespace wiring = pc::wiring;

// "P3.2 /PROG" as "P3_2_PROG": runs of anything but letters and digits become one "_".
std::string SignalName(const char* text) {
    std::string name;
    bool gap = false;
    for (const char* c = text; *c != '\0'; ++c) {
        const bool alphanumeric =
            (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9');
        if (!alphanumeric) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) {
            name += '_';
        }
        gap = false;
        name += *c;
    }
    return name;
}

Level LevelOf(int bit) {
    return bit != 0 ? Level::High : Level::Low;
}

std::string Hex(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(value));
    return text;
}

} // namespace

std::optional<std::uint16_t> PortBaseOf(std::uint16_t address) {
    for (const std::uint16_t base : pc::kParallelPortBases) {
        if (address >= pc::RegisterAddress(base, PortRegister::Data) &&
            address <= pc::RegisterAddress(base, PortRegister::Control)) {
            return base;
        }
    }
    return std::nullopt;
}

PortChoice ChoosePort(const std::vector<PortAccess>& accesses,
                      std::optional<std::uint16_t> wanted) {
    std::optional<std::uint16_t> found;
    bool wantedSeen = false;
    for (const PortAccess& access : accesses) {
        const std::optional<std::uint16_t> base = PortBaseOf(access.address);
        if (!base) {
            return {0, TraceError{access.line,
                                  pc::Fill(pc::Tr("adresa {1} neni registr zadneho standardniho "
                                                  "paralelniho portu"),
                                           Hex(access.address))}};
        }
        wantedSeen = wantedSeen || base == wanted;
        if (!wanted && found && *found != *base) {
            return {0, TraceError{access.line,
                                  pc::Fill(pc::Tr("beh ovlada {1} i {2}; jeden vyberte volbou "
                                                  "--port"),
                                           pc::PortName(*found), pc::PortName(*base))}};
        }
        found = found.value_or(*base);
    }
    if (wanted) {
        if (!wantedSeen) {
            return {0, TraceError{0, pc::Fill(pc::Tr("beh neobsahuje zadny pristup k {1}"),
                                              pc::PortName(*wanted))}};
        }
        return {*wanted, std::nullopt};
    }
    if (!found) {
        return {0, TraceError{0, pc::Tr("beh neobsahuje zadny pristup k portu")}};
    }
    return {*found, std::nullopt};
}

BoardDecoder::BoardDecoder(std::uint16_t base) : base_(base) {
    for (const pc::ConnectorPin& pin : pc::kConnectorPins) {
        signals_.push_back({"port", SignalName(pin.name)});
        probes_.push_back({Source::ConnectorPin, &pin, nullptr});
    }
    for (const wiring::BoardLine& line : wiring::kBoardLines) {
        signals_.push_back({"board", SignalName(line.name)});
        probes_.push_back({Source::BoardLine, nullptr, &line});
    }
    signals_.push_back({"board", "RST_5V"});
    probes_.push_back({Source::Rst5Volts, nullptr, nullptr});
    signals_.push_back({"board", "RST_12V"});
    probes_.push_back({Source::Rst12Volts, nullptr, nullptr});
}

const std::optional<std::uint8_t>& BoardDecoder::Register(PortRegister reg) const {
    switch (reg) {
    case PortRegister::Data:
        return data_;
    case PortRegister::Status:
        return status_;
    case PortRegister::Control:
        break;
    }
    return control_;
}

void BoardDecoder::Apply(const PortAccess& access) {
    if (PortBaseOf(access.address) != base_) {
        return;
    }
    const auto reg = static_cast<PortRegister>(access.address - base_);
    if (access.write && reg == PortRegister::Data) {
        data_ = access.value;
    } else if (access.write && reg == PortRegister::Control) {
        ControlWritten(access.value);
    } else if (!access.write && reg == PortRegister::Status) {
        status_ = access.value;
    }
    // Writing the status register or reading back an output register moves no line.
}

void BoardDecoder::ControlWritten(std::uint8_t value) {
    // The board's registers take the data lines on the edges of STROBE; before the first control
    // write the line's level, and so any edge, is unknown.
    if (control_) {
        const int before = pc::PinLevel(*control_, wiring::kRegisterClockPin);
        const int after = pc::PinLevel(value, wiring::kRegisterClockPin);
        if (before == 1 && after == 0) {
            board_.DataByte = data_;
        } else if (before == 0 && after == 1) {
            board_.ControlByte = data_;
        }
    }
    control_ = value;
}

Level BoardDecoder::PinLevel(PortRegister reg, int pin) const {
    const std::optional<std::uint8_t>& value = Register(reg);
    return value ? LevelOf(pc::PinLevel(*value, pin)) : Level::Unknown;
}

Level BoardDecoder::ProbeLevel(const Probe& probe) const {
    switch (probe.source) {
    case Source::ConnectorPin:
        return PinLevel(probe.pin->reg, probe.pin->pin);
    case Source::BoardLine: {
        const wiring::BoardLine& line = *probe.line;
        if (line.source == wiring::LineSource::PortPin) {
            return PinLevel(line.reg, line.pin);
        }
        const std::optional<std::uint8_t>& byte =
            line.source == wiring::LineSource::DataByte ? board_.DataByte : board_.ControlByte;
        return byte ? LevelOf(((*byte >> line.bit) & 1) ^ (line.inverted ? 1 : 0)) : Level::Unknown;
    }
    case Source::Rst5Volts:
    case Source::Rst12Volts:
        break;
    }
    // INIT low puts 12 V on RST/VPP whatever SELECT IN is; INIT high and SELECT IN low, 5 V.
    const Level off12 = PinLevel(PortRegister::Control, wiring::kRst12OffPin);
    if (off12 == Level::Unknown) {
        return Level::Unknown;
    }
    if (probe.source == Source::Rst12Volts) {
        return off12 == Level::Low ? Level::High : Level::Low;
    }
    if (off12 == Level::Low) {
        return Level::Low;
    }
    const Level off5 = PinLevel(PortRegister::Control, wiring::kRst5OffPin);
    return off5 == Level::Unknown ? Level::Unknown : off5 == Level::Low ? Level::High : Level::Low;
}

std::vector<Level> BoardDecoder::Levels() const {
    std::vector<Level> levels;
    levels.reserve(probes_.size());
    for (const Probe& probe : probes_) {
        levels.push_back(ProbeLevel(probe));
    }
    return levels;
}

} // namespace wave
