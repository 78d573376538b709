#pragma once
// The status register a board shows, built from the wiring table, for fakes that answer a
// driver's status reads.
#include "pc/ports/BoardWiring.h"

#include <cstdint>

namespace test_support {

// The status register value with the multiplexer showing nibble (bit i on nibble pin i) and
// the chip's RDY/BSY line at ready.
constexpr std::uint8_t StatusShowing(int nibble, bool ready) {
    unsigned status = 0;
    const auto set = [&status](int pin, bool level) {
        const pc::ConnectorPin& entry = pc::FindPin(pin);
        if (level != entry.inverted) {
            status |= 1u << entry.bit;
        }
    };
    for (int i = 0; i < 4; ++i) {
        set(pc::wiring::kNibblePins[i], ((nibble >> i) & 1) != 0);
    }
    set(pc::wiring::kReadyPin, ready);
    return static_cast<std::uint8_t>(status);
}

static_assert(StatusShowing(0xF, true) == 0x78 && StatusShowing(0, false) == 0x80);

} // namespace test_support
