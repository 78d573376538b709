#pragma once
// Numbers as text for the programs' displays and dialogs, and hexadecimal text as a number.
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// Binary digits of Value without leading zeros, padded with "0" in front to Width characters;
// never cut to Width. A value of 0 or below gives only the padding.
std::string BinStr(std::int32_t Value, std::uint8_t Width);

// The same with upper-case hexadecimal digits.
std::string HexStr(std::int32_t Value, std::uint8_t Width);

// Value of a hexadecimal text (either case, any number of digits, bits above 32 lost).
// Error is set by any character that is not a hexadecimal digit; an empty text is 0.
std::uint32_t HexVal(std::string_view Text, bool& Error);

} // namespace data
