#include "data/NumberText.h"

namespace data {
namespace {

std::string DigitsOf(std::int32_t Value, std::uint8_t Width, unsigned bitsPerDigit) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    const std::uint32_t mask = (1u << bitsPerDigit) - 1u;
    std::string text;
    // A negative value has no digits of its own: only the padding below remains.
    auto rest = static_cast<std::uint32_t>(Value > 0 ? Value : 0);
    while (rest > 0) {
        text.insert(text.begin(), kDigits[rest & mask]);
        rest >>= bitsPerDigit;
    }
    if (text.size() < Width) {
        text.insert(0, Width - text.size(), '0');
    }
    return text;
}

} // namespace

std::string BinStr(std::int32_t Value, std::uint8_t Width) {
    return DigitsOf(Value, Width, 1);
}

std::string HexStr(std::int32_t Value, std::uint8_t Width) {
    return DigitsOf(Value, Width, 4);
}

std::uint32_t HexVal(std::string_view Text, bool& Error) {
    std::uint32_t result = 0;
    Error = false;
    for (const char c : Text) {
        result <<= 4;
        if (c >= '0' && c <= '9') {
            result += static_cast<std::uint32_t>(c - '0');
        } else if (c >= 'A' && c <= 'F') {
            result += static_cast<std::uint32_t>(c - 'A' + 10);
        } else if (c >= 'a' && c <= 'f') {
            result += static_cast<std::uint32_t>(c - 'a' + 10);
        } else {
            Error = true;
        }
    }
    return result;
}

} // namespace data
