#pragma once
// Strict UTF-8 decoding for the help text: the help file is outside input, so a text with a
// bad sequence is refused as a whole (tv::DecodeUtf8 shows such a sequence as U+FFFD instead).
#include <optional>
#include <string>
#include <string_view>

namespace tv::utf8 {

// The code points of text, or nothing when text is not well-formed UTF-8 (overlong forms,
// surrogates and values above U+10FFFF count as malformed).
std::optional<std::u32string> Decode(std::string_view text);

} // namespace tv::utf8
