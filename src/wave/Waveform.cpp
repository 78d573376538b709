#include "wave/Waveform.h"

#include "pc/language/Translate.h"
#include "pc/ports/ParallelPort.h"
#include "wave/BoardDecoder.h"
#include "wave/VcdWriter.h"

#include <algorithm>

namespace wave {

std::string MakeWaveform(const std::vector<PortAccess>& accesses, std::uint16_t base,
                         std::string_view source) {
    BoardDecoder decoder(base);
    std::string dump;
    VcdWriter writer(dump, decoder.Signals(),
                     pc::Fill(pc::Tr("Linky desky programatoru ze zaznamu portu {1} na {2}. Casy "
                                     "jsou ze zaznamu; pristupy v jedne mikrosekunde jdou po "
                                     "sobe po desetine mikrosekundy."),
                              source, pc::PortName(base)),
                     std::to_string(1000 / kTicksPerMicrosecond) + " ns");
    std::uint64_t tick = 0; // time 0 holds the unknown start
    for (const PortAccess& access : accesses) {
        tick = std::max(access.micros * kTicksPerMicrosecond, tick + 1);
        decoder.Apply(access);
        writer.Change(tick, decoder.Levels());
    }
    writer.End(tick + kTicksPerMicrosecond);
    return dump;
}

} // namespace wave
