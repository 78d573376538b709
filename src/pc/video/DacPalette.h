#pragma once
// DacPalette: four buffers of 256 DAC colours and the operations that move colours between
// them and the VGA's colour registers. Buffer 0 is the source of a fade (the colours on
// screen), 1 its target, 2 the shadow (exactly what the next WriteDac sends), 3 the work
// buffer for reading the DAC and for mixing. All four start black.
#include "pc/video/VgaColours.h"

#include <span>

namespace pc::video {

// The DAC's ports: the retrace status (3DAh), the read index and data (3C7h, 3C9h), the write
// index and data (3C8h, 3C9h).
class DacPort {
public:
    virtual ~DacPort() = default;
    // Waits until a vertical retrace has begun (bit 3 of 3DAh set) and ended again.
    virtual void WaitRetrace() = 0;
    // Read index 0, then all 768 bytes.
    virtual DacColours Read() = 0;
    // Write index 0, then all 768 bytes in order.
    virtual void Write(const DacColours& colours) = 0;
};

class DacPalette {
public:
    static constexpr int kSource = 0;
    static constexpr int kTarget = 1;
    static constexpr int kShadow = 2;
    static constexpr int kWork = 3;
    static constexpr int kTopLevel = 63;

    explicit DacPalette(DacPort& port) : port_(port) {}

    // The DAC into the work buffer; for buffer 0 or 1 also into that buffer.
    void ReadDac(int buffer);
    // Colours into a buffer; for buffer 0 also into the shadow.
    void SetDacPalette(int buffer, std::span<const std::uint8_t, kDacEntries * 3> colours);
    // One entry of a buffer; for buffer 0 also of the shadow.
    void SetDacEntry(int buffer, int entry, std::uint8_t red, std::uint8_t green,
                     std::uint8_t blue);
    // The work buffer becomes the mix of source and target at level 0-63 (0 the source, 63
    // the target), each value a + trunc((b - a) * level / 63); the shadow takes it.
    void MixDacPalettes(int level);
    // After one vertical retrace, the shadow into the DAC.
    void WriteDac();

    const DacColours& Buffer(int buffer) const {
        return buffers_.at(static_cast<std::size_t>(buffer));
    }

private:
    DacColours& Mutable(int buffer) { return buffers_.at(static_cast<std::size_t>(buffer)); }

    DacPort& port_;
    std::array<DacColours, 4> buffers_{};
};

} // namespace pc::video
