#pragma once
// The command codes of cipovar's menus, status line and hot keys. The framework's own codes
// (quit, menu, close, zoom, resize, next, help, OK, Cancel, Yes, No) live in tv/Event.h.
#include <cstdint>

namespace app {

inline constexpr std::uint16_t cmAbout = 100;
inline constexpr std::uint16_t cmProgSettings = 101;
inline constexpr std::uint16_t cmColors = 102;
inline constexpr std::uint16_t cmScreenMode = 103;
inline constexpr std::uint16_t cmSaveSettings = 104;
inline constexpr std::uint16_t cmHelpIndex = 105;
inline constexpr std::uint16_t cmOpen = 106;
inline constexpr std::uint16_t cmSave = 107;
inline constexpr std::uint16_t cmSaveAs = 108;
inline constexpr std::uint16_t cmShowMemory = 109;
inline constexpr std::uint16_t cmReadChip = 110;
inline constexpr std::uint16_t cmProgramChip = 111;
inline constexpr std::uint16_t cmVerifyChip = 112;
inline constexpr std::uint16_t cmEraseChip = 113;
inline constexpr std::uint16_t cmProtectWrite = 114;
inline constexpr std::uint16_t cmProtectAll = 115;
inline constexpr std::uint16_t cmReadSignature = 116;
inline constexpr std::uint16_t cmTestConnection = 117;
inline constexpr std::uint16_t cmReinit = 118;
inline constexpr std::uint16_t cmHelpBack = 119;
inline constexpr std::uint16_t cmHelpTopic = 200;
inline constexpr std::uint16_t cmOpenHex = 300;
inline constexpr std::uint16_t cmSaveHex = 301;

} // namespace app
