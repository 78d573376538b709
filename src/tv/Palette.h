#pragma once
// The application palette: 135 attribute bytes in a fixed layout, in three variants (colour,
// black-and-white, monochrome). Entry numbers count from 1:
//   1 desktop; 2-7 menu bar, menus and status line (normal, disabled, hot letter, selected,
//   selected disabled, selected hot letter); 8-15 blue, 16-23 cyan, 24-31 gray windows
//   (passive frame, active frame, frame marks, scroll bar page, scroll bar arrows, text,
//   selected text, spare); 32-63 gray, 64-95 blue, 96-127 cyan dialogs (32 dialog colours,
//   see Dialog.h); 128-135 the help window.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tv {

inline constexpr std::size_t kPaletteSize = 135;
using PaletteEntries = std::array<std::uint8_t, kPaletteSize>;

enum class PaletteKind { Colour, BlackWhite, Monochrome };

// The framework's standard palettes.
const PaletteEntries& StandardPalette(PaletteKind kind);

// Screen modes: low byte 3 colour, 2 black-and-white, 7 monochrome; bit 8 asks for 43/50 rows.
inline constexpr std::uint16_t smBW80 = 0x0002;
inline constexpr std::uint16_t smCO80 = 0x0003;
inline constexpr std::uint16_t smMono = 0x0007;
inline constexpr std::uint16_t smFont8x8 = 0x0100;
// A mode whose low byte is not 2, 3 or 7 counts as 0x0003, its font bit dropped too.
std::uint16_t NormaliseScreenMode(std::uint16_t mode);
// The mode of a screen as found: colour or monochrome, with smFont8x8 when it shows more than
// 25 lines.
std::uint16_t ClassifyScreen(bool colour, int rows);
PaletteKind PaletteKindOfMode(std::uint16_t mode);

// The three palettes of one program run; each is edited separately.
class Palettes {
public:
    Palettes();
    PaletteEntries& Of(PaletteKind kind) { return entries_[Index(kind)]; }
    const PaletteEntries& Of(PaletteKind kind) const { return entries_[Index(kind)]; }

private:
    static std::size_t Index(PaletteKind kind) { return static_cast<std::size_t>(kind); }
    std::array<PaletteEntries, 3> entries_;
};

} // namespace tv
