#pragma once
// The English catalogue as the build compiles it from po/en.po: entries sorted by context, then
// by the Czech text (byte order), so a text is found by binary search.
#include <span>

namespace pc {

struct CatalogueEntry {
    const char* context; // "" where the text has none
    const char* czech;   // the message id; for a plural, its singular
    const char* text;    // the translation; for a plural, the singular form
    const char* plural;  // the plural form, or nullptr
};

std::span<const CatalogueEntry> EnglishCatalogue();

// The entry of a catalogue sorted as above for a context and text, or nullptr where it has none
// or only an empty translation.
const CatalogueEntry* FindEntry(std::span<const CatalogueEntry> catalogue, const char* context,
                                const char* czech);

} // namespace pc
