#pragma once
// The language the programs speak: Czech, as they always have, or English for everyone else.
// It is chosen once at start from the environment, the way gettext chooses a catalogue, and read
// from every layer that shows a text.
#include <functional>
#include <string_view>

namespace pc {

enum class Language { Czech, English };

// The language a locale or language name asks for: "cs", "sk" (with any territory, charset or
// modifier), "C", "POSIX" and the empty name are Czech; any other language is English.
Language LanguageOfName(std::string_view name);

// The language of an environment: the first usable entry of LANGUAGE (a colon-separated list,
// whose entries for languages without a catalogue are passed over), else the first set of
// LC_ALL, LC_MESSAGES and LANG. Nothing set: Czech. Unlike gettext, LANGUAGE counts under the C
// locale too, so that "LANGUAGE=en" alone gives English.
Language LanguageFromEnvironment(const std::function<const char*(const char*)>& variable);

// The same for the process's own environment.
Language LanguageOfEnvironment();

// The language every text lookup uses. Czech until a program chooses; a program sets it once
// at start, before any text is shown, and tests set it around what they check.
Language CurrentLanguage();
void UseLanguage(Language language);

// Sets a language for a scope and restores the one before it.
class ScopedLanguage {
public:
    explicit ScopedLanguage(Language language) : before_(CurrentLanguage()) {
        UseLanguage(language);
    }
    ~ScopedLanguage() { UseLanguage(before_); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    Language before_;
};

} // namespace pc
