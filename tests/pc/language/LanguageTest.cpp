/*
 * Checks how a language is chosen from environment variables and how texts are then looked up,
 * translated, put in the plural and filled with arguments. The choice is tested through a lookup
 * function passed in, and the catalogue search through a small table, so neither depends on the
 * machine or on the built catalogue. Translation instead reads a current language that the tests
 * share, so each test sets it before translating, mostly through a ScopedLanguage that puts the
 * previous one back.
 */
#include "pc/language/Language.h"

#include "pc/language/Catalogue.h"
#include "pc/language/Translate.h"

#include <array>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using pc::Language;

// A name missing from the map stands for an unset variable, and one mapped to "" for a variable
// that is set but empty.
struct EnvironmentCase {
    std::map<std::string, std::string> variables;
    Language expected;
};

class LanguageChoice : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(LanguageChoice, FollowsTheVariablesInGettextsOrder) {
    const auto& variables = GetParam().variables;
    // Stands in for getenv: null means unset. The pointer given back points into the parameter's
    // own map, which outlives the call.
    const auto language = pc::LanguageFromEnvironment([&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(language, GetParam().expected);
}

// Worked example: with LANGUAGE "de:sk:en", de has no catalogue and is passed over, then sk gives
// Czech before en is reached.
INSTANTIATE_TEST_SUITE_P(
    Environments, LanguageChoice,
    testing::Values(EnvironmentCase{{}, Language::Czech},
                    EnvironmentCase{{{"LANG", "C"}}, Language::Czech},
                    EnvironmentCase{{{"LANG", "POSIX"}}, Language::Czech},
                    EnvironmentCase{{{"LANG", "C.UTF-8"}}, Language::Czech},
                    EnvironmentCase{{{"LANG", "cs_CZ.UTF-8"}}, Language::Czech},
                    EnvironmentCase{{{"LANG", "sk_SK"}}, Language::Czech},
                    EnvironmentCase{{{"LANG", "en_US.UTF-8"}}, Language::English},
                    EnvironmentCase{{{"LANG", "de_DE.UTF-8"}}, Language::English},
                    // LC_ALL before LC_MESSAGES before LANG; an empty variable counts as unset.
                    EnvironmentCase{{{"LC_ALL", "en_GB"}, {"LANG", "cs_CZ"}}, Language::English},
                    EnvironmentCase{{{"LC_ALL", ""}, {"LC_MESSAGES", "cs_CZ"}, {"LANG", "en_US"}},
                                    Language::Czech},
                    EnvironmentCase{{{"LC_MESSAGES", "C"}, {"LANG", "en_US"}}, Language::Czech},
                    // LANGUAGE first, even under the C locale; its entries without a catalogue are
                    // passed over, and a list of only such entries is English.
                    EnvironmentCase{{{"LANGUAGE", "cs"}, {"LANG", "en_US.UTF-8"}}, Language::Czech},
                    EnvironmentCase{{{"LANGUAGE", "en"}, {"LANG", "C"}}, Language::English},
                    EnvironmentCase{{{"LANGUAGE", "en"}}, Language::English},
                    EnvironmentCase{{{"LANGUAGE", "de:sk:en"}}, Language::Czech},
                    EnvironmentCase{{{"LANGUAGE", "fr:de"}, {"LANG", "cs_CZ"}}, Language::English},
                    EnvironmentCase{{{"LANGUAGE", ""}, {"LANG", "en_US"}}, Language::English},
                    EnvironmentCase{{{"LANGUAGE", "::en_GB"}}, Language::English}));

// A catalogue sorted as the build sorts it: by context, then by text.
constexpr std::array<pc::CatalogueEntry, 4> kCatalogue{{
    {"", "Chyba", "Error", nullptr},
    {"", "Neprelozeno", "", nullptr},
    {"", "chyba", "error", "errors"},
    {"tlacitko", "Chyba", "Fault", nullptr},
}};

TEST(Catalogue, FindsATextByContextAndTextOnly) {
    EXPECT_STREQ(pc::FindEntry(kCatalogue, "", "Chyba")->text, "Error");
    EXPECT_STREQ(pc::FindEntry(kCatalogue, "tlacitko", "Chyba")->text, "Fault");
    EXPECT_STREQ(pc::FindEntry(kCatalogue, "", "chyba")->plural, "errors");
    // A mere prefix of a text, an unknown context and an entry whose translation is empty all give
    // null, so an untranslated text looks the same to the caller as a missing one.
    EXPECT_EQ(pc::FindEntry(kCatalogue, "", "Chyb"), nullptr);
    EXPECT_EQ(pc::FindEntry(kCatalogue, "jiny", "Chyba"), nullptr);
    EXPECT_EQ(pc::FindEntry(kCatalogue, "", "Neprelozeno"), nullptr);
}

TEST(Translate, CzechIsTheTextItselfAndEnglishFallsBackToIt) {
    const char* text = "Text, ktery zadny katalog nezna";
    {
        pc::ScopedLanguage czech(Language::Czech);
        // This compares pointers, not characters: in Czech the very pointer passed in must come
        // back. The English check below compares contents only.
        EXPECT_EQ(pc::Tr(text), text);
    }
    pc::ScopedLanguage english(Language::English);
    EXPECT_STREQ(pc::Tr(text), text);
}

// The whole count decides, not its last digit: 1 takes the first form, 2 and 4 the second, while
// 0, 5 and also 21, 22 and 101 take the third.
TEST(Translate, CzechPluralFollowsTheCount) {
    pc::ScopedLanguage czech(Language::Czech);
    const std::map<std::uint64_t, std::string> expected{
        {0, "chyb"},  {1, "chyba"}, {2, "chyby"}, {4, "chyby"}, {5, "chyb"},   {11, "chyb"},
        {12, "chyb"}, {16, "chyb"}, {21, "chyb"}, {22, "chyb"}, {101, "chyb"}, {65535, "chyb"}};
    for (const auto& [count, form] : expected) {
        EXPECT_EQ(pc::TrPlural(count, "chyba", "chyby", "chyb"), form) << count;
    }
}

TEST(Translate, ScopedLanguageRestoresTheOneBefore) {
    // Set outright, so that the last check does not depend on the language an earlier test left
    // behind.
    pc::UseLanguage(Language::Czech);
    {
        pc::ScopedLanguage english(Language::English);
        EXPECT_EQ(pc::CurrentLanguage(), Language::English);
    }
    EXPECT_EQ(pc::CurrentLanguage(), Language::Czech);
}

TEST(Fill, PutsNumberedArgumentsInAnyOrder) {
    EXPECT_EQ(pc::Fill("Soubor {1} ma {2} bajtu", "a.hex", 2048), "Soubor a.hex ma 2048 bajtu");
    // The number in the braces picks the argument, not its place in the text: {2} comes first here
    // and still takes the 7.
    EXPECT_EQ(pc::Fill("{2} bytes in {1}", std::string("a.hex"), 7u), "7 bytes in a.hex");
    // Braces that are no argument stay, as does an argument number with no argument.
    EXPECT_EQ(pc::Fill("{x} {1} {3} {", "a"), "{x} a {3} {");
    // One argument may be used more than once, and a negative number keeps its sign.
    EXPECT_EQ(pc::Fill("{1}{1}", -5), "-5-5");
}

} // namespace
