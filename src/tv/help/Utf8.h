#pragma once
// UTF-8 as the help text stores it: decoding checks every sequence, because the help file is
// outside input, and widths on screen are counted in code points.
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The code points of text, or nothing when text is not well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF count as malformed).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

std::string EncodeUtf8(std::u32string_view text);

} // namespace tv
