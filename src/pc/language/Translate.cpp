/*
 * Looks up English texts by their Czech originals and puts arguments into message patterns. Tr and
 * TrPlural return their own argument in Czech without touching the catalogue; in English they
 * search it through FindEntry and fall back to the Czech text. The returned pointers are either
 * the caller's or the catalogue's, so nothing is allocated for them. Only Fill builds a new
 * string.
 */
#include "pc/language/Translate.h"

#include "pc/language/Catalogue.h"

#include <algorithm>
#include <string_view>
#include <tuple>

namespace pc {

const CatalogueEntry* FindEntry(std::span<const CatalogueEntry> catalogue, const char* context,
                                const char* czech) {
    // The string_views make the comparison go by content, not by pointer, and the tuple orders by
    // context first, as the catalogue is sorted.
    const auto key = std::make_tuple(std::string_view(context), std::string_view(czech));
    const auto found =
        std::lower_bound(catalogue.begin(), catalogue.end(), key,
                         [](const CatalogueEntry& entry, const auto& wanted) {
                             return std::make_tuple(std::string_view(entry.context),
                                                    std::string_view(entry.czech)) < wanted;
                         });
    // lower_bound gives the first entry not below the key, which may be a different text or the
    // end, so the end is tested before found is read.
    if (found == catalogue.end() || std::string_view(found->context) != std::get<0>(key) ||
        std::string_view(found->czech) != std::get<1>(key) || *found->text == '\0') {
        return nullptr;
    }
    return &*found;
}

namespace {

// The programs' texts carry no context: one Czech text has one English one.
const CatalogueEntry* FindEnglish(const char* czech) {
    return FindEntry(EnglishCatalogue(), "", czech);
}

} // namespace

const char* Tr(const char* czech) {
    if (CurrentLanguage() == Language::Czech) {
        return czech;
    }
    const auto* entry = FindEnglish(czech);
    return entry == nullptr ? czech : entry->text;
}

const char* TrPlural(std::uint64_t count, const char* one, const char* few, const char* many) {
    if (CurrentLanguage() == Language::Czech) {
        return count == 1 ? one : (count >= 2 && count <= 4) ? few : many;
    }
    const auto* entry = FindEnglish(one);
    // The fallback is Czech words under the English rule: a count of 3 gets many here, not few.
    if (entry == nullptr || entry->plural == nullptr) {
        return count == 1 ? one : many;
    }
    return count == 1 ? entry->text : entry->plural;
}

namespace fill_detail {

std::string Fill(std::string_view pattern, const std::string* arguments, std::size_t count) {
    std::string filled;
    filled.reserve(pattern.size());
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        // The bound on at + 2 keeps both look-ahead reads inside the pattern when a "{" stands
        // near its end.
        if (pattern[at] == '{' && at + 2 < pattern.size() && pattern[at + 1] >= '1' &&
            pattern[at + 1] <= '9' && pattern[at + 2] == '}') {
            const auto index = static_cast<std::size_t>(pattern[at + 1] - '1');
            // A placeholder with no argument is copied as it stands: "{3}" with two arguments
            // stays "{3}".
            if (index < count) {
                filled += arguments[index];
                // With the loop's own step this passes all three characters. Inserted text is not
                // scanned again, so a "{2}" inside an argument stays literal.
                at += 2;
                continue;
            }
        }
        filled += pattern[at];
    }
    return filled;
}

} // namespace fill_detail
} // namespace pc
