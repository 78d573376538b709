#include "pc/video/DacPalette.h"

#include <algorithm>

namespace pc::video {

void DacPalette::ReadDac(int buffer) {
    Mutable(kWork) = port_.Read();
    if (buffer == kSource || buffer == kTarget) {
        Mutable(buffer) = Buffer(kWork);
    }
}

void DacPalette::SetDacPalette(int buffer, std::span<const std::uint8_t, kDacEntries * 3> colours) {
    std::copy(colours.begin(), colours.end(), Mutable(buffer).begin());
    if (buffer == kSource) {
        Mutable(kShadow) = Buffer(kSource);
    }
}

void DacPalette::SetDacEntry(int buffer, int entry, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue) {
    const auto at = static_cast<std::size_t>(entry) * 3;
    for (int target : {buffer, buffer == kSource ? kShadow : buffer}) {
        DacColours& colours = Mutable(target);
        colours.at(at) = red;
        colours.at(at + 1) = green;
        colours.at(at + 2) = blue;
    }
}

void DacPalette::MixDacPalettes(int level) {
    const DacColours& from = Buffer(kSource);
    const DacColours& to = Buffer(kTarget);
    DacColours& work = Mutable(kWork);
    for (std::size_t i = 0; i < work.size(); ++i) {
        const int a = from[i] % 64;
        const int b = to[i] % 64;
        // Integer division truncates toward zero, as the fade expects on the way down.
        work[i] = static_cast<std::uint8_t>(a + (b - a) * level / kTopLevel);
    }
    Mutable(kShadow) = work;
}

void DacPalette::WriteDac() {
    port_.WaitRetrace();
    port_.Write(Buffer(kShadow));
}

} // namespace pc::video
