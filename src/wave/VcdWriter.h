#pragma once
// A Value Change Dump of one-bit wires, the form that both GTKWave and sigrok (PulseView,
// sigrok-cli) read: sigrok takes no vector variables, so every line is a wire of its own.
#include "wave/BoardDecoder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wave {

class VcdWriter {
public:
    // Writes the header into out: the comment, the time unit (for example "100 ns"), the
    // signals grouped by their scopes in the order given, and every wire unknown at time 0.
    VcdWriter(std::string& out, const std::vector<Signal>& signals, std::string_view comment,
              std::string_view timescale);

    // The levels, in the signals' order, from this time on: the wires that changed are written.
    // Times only go forward; time 0 holds the unknown start.
    void Change(std::uint64_t time, const std::vector<Level>& levels);

    // The dump's last time, so that the last levels are seen to last.
    void End(std::uint64_t time);

private:
    void Time(std::uint64_t time);

    std::string& out_;
    std::vector<std::string> codes_;
    std::vector<Level> written_;
    std::uint64_t time_ = 0;
};

} // namespace wave
