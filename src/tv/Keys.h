#pragma once
// PC BIOS key codes (scan code in the high byte, character in the low byte) that the
// framework's views react to, and the Alt+letter codes used by hot letters.
#include <cstdint>

namespace tv {

inline constexpr std::uint16_t kbEsc = 0x011B;
inline constexpr std::uint16_t kbEnter = 0x1C0D;
inline constexpr std::uint16_t kbTab = 0x0F09;
inline constexpr std::uint16_t kbShiftTab = 0x0F00;
inline constexpr std::uint16_t kbBack = 0x0E08;
inline constexpr std::uint16_t kbSpace = 0x3920;
inline constexpr std::uint16_t kbUp = 0x4800;
inline constexpr std::uint16_t kbDown = 0x5000;
inline constexpr std::uint16_t kbLeft = 0x4B00;
inline constexpr std::uint16_t kbRight = 0x4D00;
inline constexpr std::uint16_t kbHome = 0x4700;
inline constexpr std::uint16_t kbEnd = 0x4F00;
inline constexpr std::uint16_t kbPgUp = 0x4900;
inline constexpr std::uint16_t kbPgDn = 0x5100;
inline constexpr std::uint16_t kbCtrlPgUp = 0x8400;
inline constexpr std::uint16_t kbCtrlPgDn = 0x7600;
inline constexpr std::uint16_t kbCtrlLeft = 0x7300;
inline constexpr std::uint16_t kbCtrlRight = 0x7400;
inline constexpr std::uint16_t kbCtrlHome = 0x7700;
inline constexpr std::uint16_t kbCtrlEnd = 0x7500;
inline constexpr std::uint16_t kbIns = 0x5200;
inline constexpr std::uint16_t kbDel = 0x5300;
inline constexpr std::uint16_t kbCtrlY = 0x1519;
inline constexpr std::uint16_t kbF1 = 0x3B00;
inline constexpr std::uint16_t kbF2 = 0x3C00;
inline constexpr std::uint16_t kbF3 = 0x3D00;
inline constexpr std::uint16_t kbF4 = 0x3E00;
inline constexpr std::uint16_t kbF5 = 0x3F00;
inline constexpr std::uint16_t kbF6 = 0x4000;
inline constexpr std::uint16_t kbF10 = 0x4400;
inline constexpr std::uint16_t kbShiftF1 = 0x5400;
inline constexpr std::uint16_t kbAltF1 = 0x6800;
inline constexpr std::uint16_t kbAltF3 = 0x6A00;
inline constexpr std::uint16_t kbCtrlF5 = 0x6200;
inline constexpr std::uint16_t kbAltX = 0x2D00;
inline constexpr std::uint16_t kbGrayMinus = 0x4A2D;
inline constexpr std::uint16_t kbGrayPlus = 0x4E2B;

// The code of Alt with a letter or digit (Alt+D 0x2000); 0 for other characters.
std::uint16_t AltKeyOf(char32_t letter);
// The lower-case letter or digit whose Alt code this is; 0 when it is none.
char32_t LetterOfAltKey(std::uint16_t keyCode);

} // namespace tv
