#pragma once
// The programs' texts in the current language. The code holds each text in Czech, exactly as a
// Czech user reads it, and that text is the key of its English translation in po/en.po (the
// gettext catalogue translators work on). The build compiles the catalogue into the program, so
// a text is found with no file to look for.
//
// Marking (xgettext reads these names): Tr("text"), TrPlural(n, "one", "few", "many") for a text
// that follows a count, and TrMark("text") for a text kept in a table and passed to Tr where it
// is shown.
#include "pc/language/Language.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The text in the current language: in Czech the text itself; in English its translation, or
// the text itself where the catalogue has none.
const char* Tr(const char* czech);

// The form that follows count: in Czech `one` after 1, `few` after 2 to 4, `many` after 0 and 5
// or more; in English the singular after 1 and the plural otherwise.
const char* TrPlural(std::uint64_t count, const char* one, const char* few, const char* many);

// Marks a text for the catalogue where it is stored, not shown.
constexpr const char* TrMark(const char* czech) {
    return czech;
}

namespace fill_detail {
inline std::string AsText(std::string_view text) {
    return std::string(text);
}
template <std::integral Number>
requires(!std::same_as<Number, char> && !std::same_as<Number, bool>) std::string
    AsText(Number number) {
    return std::to_string(number);
}
std::string Fill(std::string_view pattern, const std::string* arguments, std::size_t count);
} // namespace fill_detail

// A whole message with its arguments put in: "{1}" is the first argument, "{2}" the second, so
// a translation may put them in another order. Numbers are written in decimal. A "{" not
// followed by a digit and "}" stays as it is.
template <typename... Arguments>
std::string Fill(std::string_view pattern, const Arguments&... arguments) {
    const std::string texts[] = {fill_detail::AsText(arguments)..., std::string()};
    return fill_detail::Fill(pattern, texts, sizeof...(Arguments));
}

} // namespace pc
