/*
 * Keeps one process-wide language and works out its first value from locale names.
 * LanguageOfEnvironment hands getenv to LanguageFromEnvironment, which takes the lookup as a
 * parameter so that other variables can be fed in. Its result is only returned: nothing changes
 * for CurrentLanguage until a caller passes it to UseLanguage.
 */
#include "pc/language/Language.h"

#include <atomic>
#include <cstdlib>
#include <string>

namespace pc {
namespace {

// Read from signal paths and threads alike; written once at start (and by tests).
std::atomic<Language> current_language{Language::Czech};

// The language part of a locale name: "cs_CZ.UTF-8@euro" -> "cs".
std::string_view LanguagePart(std::string_view name) {
    // The earliest separator ends the name, so "C.UTF-8" gives "C" and "en@x" gives "en".
    const auto end = name.find_first_of("_.@");
    return end == std::string_view::npos ? name : name.substr(0, end);
}

bool IsCzechLanguage(std::string_view language) {
    return language == "cs" || language == "sk";
}

bool IsEnglishLanguage(std::string_view language) {
    return language == "en";
}

} // namespace

Language LanguageOfName(std::string_view name) {
    const auto language = LanguagePart(name);
    if (language.empty() || language == "C" || language == "POSIX" || IsCzechLanguage(language)) {
        return Language::Czech;
    }
    return Language::English;
}

Language LanguageFromEnvironment(const std::function<const char*(const char*)>& variable) {
    const char* list = variable("LANGUAGE");
    if (list != nullptr && *list != '\0') {
        std::string_view rest = list;
        while (!rest.empty()) {
            // Without a colon, find gives npos and substr(0, npos) takes the whole rest as the
            // last entry. "de:en:cs" passes over "de" and stops at "en". An empty entry, as in
            // ":en", matches neither test and is passed over too.
            const auto colon = rest.find(':');
            const auto entry = LanguagePart(rest.substr(0, colon));
            if (IsCzechLanguage(entry) || entry == "C" || entry == "POSIX") {
                return Language::Czech;
            }
            if (IsEnglishLanguage(entry)) {
                return Language::English;
            }
            rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        }
        // Only languages we have no catalogue for: English serves them best.
        return Language::English;
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = variable(name);
        // A variable set to an empty string counts as unset, so the next one is asked.
        if (value != nullptr && *value != '\0') {
            return LanguageOfName(value);
        }
    }
    return Language::Czech;
}

Language LanguageOfEnvironment() {
    return LanguageFromEnvironment([](const char* name) { return std::getenv(name); });
}

Language CurrentLanguage() {
    // Relaxed order is enough because the value stands alone: no other data is published through
    // it.
    return current_language.load(std::memory_order_relaxed);
}

void UseLanguage(Language language) {
    current_language.store(language, std::memory_order_relaxed);
}

} // namespace pc
