#pragma once
// The VESA BIOS services a program uses to draw in a 256-colour mode through the 64 KB memory
// window at segment A000h: the mode-information query (4F01h), the mode set (4F02h), the
// window position (4F05h, window A), and the byte store into the window.
#include <array>
#include <cstdint>

namespace pc::video {

inline constexpr std::uint16_t kVesaMode640x480x256 = 0x101;
inline constexpr std::uint16_t kTextMode80x25 = 0x0003;

using ModeInfoBlock = std::array<std::uint8_t, 256>;
// Offsets in the mode-information block.
inline constexpr std::size_t kModeAttributes = 0;    // word; bit 0: supported by the hardware
inline constexpr std::size_t kWindowGranularity = 4; // word, in KB

class VesaBios {
public:
    virtual ~VesaBios() = default;
    // Fills the block for a mode; a mode the BIOS does not know leaves it as it was.
    virtual void GetModeInfo(std::uint16_t mode, ModeInfoBlock& block) = 0;
    virtual void SetMode(std::uint16_t mode) = 0;
    // Moves window A to a position counted in granularity units.
    virtual void SetWindow(std::uint16_t position) = 0;
    // A byte at an offset of the window (segment A000h).
    virtual void Store(std::uint16_t offset, std::uint8_t value) = 0;
    // Brings the frame drawn so far to the eyes: a VGA shows its memory all the time, a
    // terminal has to be sent it.
    virtual void Present() = 0;
};

} // namespace pc::video
