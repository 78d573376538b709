#pragma once
// A port trace as the board's lines in a Value Change Dump.
#include "wave/TraceReader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wave {

// The dump counts in tenths of a microsecond. The trace's times are whole microseconds, and on a
// fast port several accesses share one; each access after the first of its microsecond is put
// one tenth later than the one before, so that every edge, even of a pulse shorter than the
// trace can time, stays in the dump in its order.
inline constexpr std::uint64_t kTicksPerMicrosecond = 10;

// The dump of the accesses to the port at base, which the comment names with source (the
// trace and its run).
std::string MakeWaveform(const std::vector<PortAccess>& accesses, std::uint16_t base,
                         std::string_view source);

} // namespace wave
