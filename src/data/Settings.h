#pragma once
// The codec of cipovar.cfg: the settings as eleven 16-bit words, each little-endian, 22 bytes,
// no header, in the order of ProgSettings' fields. Options are bits of the first word (bit 0
// blank check, 1 verify, 2 protect against reading, 3 against writing, 4 multi-programming,
// 5 the fast mode); the policies are their numbers. Nothing else reads or writes that form.
#include "data/ProgSettings.h"
#include "pc/files/FileResult.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace data {

inline constexpr char kSettingsFileName[] = "cipovar.cfg";
inline constexpr std::size_t kSettingsFileSize = 22;

// The screen mode a fresh start uses when nothing else is known: colour text, 80 columns.
inline constexpr std::uint16_t kColourTextMode = kVideoCO80;

// The record used when no valid file is found; VideoMode is the screen mode found at start.
ProgSettings DefaultSettings(std::uint16_t StartVideoMode);

// The options as the first word of the record holds them, and back; bits 6 to 15 name no
// option (a record with any of them set takes the default options).
std::uint16_t ProgOptionBits(const ProgOptionSet& options);
ProgOptionSet ProgOptionsFromBits(std::uint16_t bits);

// The record that loading these file bytes gives: fewer than 22 bytes give the defaults; of more
// only the first 22 count. A field whose value is outside its allowed set takes its default and
// the other fields are kept. ProgrammedCount is always 0.
ProgSettings SettingsFromFile(std::span<const std::uint8_t> bytes, std::uint16_t StartVideoMode);

// Fills Settings from FileName (cipovar.cfg in the current directory): a missing, unreadable or
// short file gives the defaults, silently, and so does anything but a regular file (a FIFO, a
// device, a directory), which is never opened.
void LoadSettings(ProgSettings& Settings, std::uint16_t StartVideoMode,
                  const std::string& FileName = kSettingsFileName);

// The 22 bytes of the record, ProgrammedCount included.
std::array<std::uint8_t, kSettingsFileSize> EncodeSettings(const ProgSettings& Settings);

// Writes the record to FileName; the previous file survives a failed save.
pc::FileResult SaveSettings(const ProgSettings& Settings,
                            const std::string& FileName = kSettingsFileName);

} // namespace data
