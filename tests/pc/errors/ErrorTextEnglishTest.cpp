// The system's error numbers in English: the programs' own texts (not the C library's, which
// follow the installed locales), and a plain number for the rest.
#include "pc/errors/ErrorText.h"
#include "pc/language/Language.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

struct EnglishError {
    int error;
    const char* czech;
    const char* english;
};

class ErrorTextInEnglish : public testing::TestWithParam<EnglishError> {};

TEST_P(ErrorTextInEnglish, IsTheEnglishTextAndCzechStaysAsItWas) {
    const EnglishError& c = GetParam();
    {
        pc::ScopedLanguage english(pc::Language::English);
        EXPECT_EQ(pc::ErrorText(c.error), c.english) << std::strerror(c.error);
    }
    EXPECT_EQ(pc::ErrorText(c.error), c.czech);
}

INSTANTIATE_TEST_SUITE_P(
    FilesDevicesAndTerminals, ErrorTextInEnglish,
    testing::Values(
        EnglishError{ENOENT, "soubor nebo adresar neexistuje", "no such file or directory"},
        EnglishError{EACCES, "pristup odepren", "permission denied"},
        EnglishError{EBUSY, "zarizeni je obsazeno", "device busy"},
        EnglishError{ENODEV, "zarizeni neexistuje", "no such device"},
        EnglishError{ENXIO, "zarizeni nebo adresa neexistuje", "no such device or address"},
        EnglishError{ENOTTY, "nevhodna operace pro toto zarizeni",
                     "inappropriate operation for this device"},
        EnglishError{ENOSPC, "na disku neni misto", "no space left on the disk"},
        EnglishError{EROFS, "disk je jen pro cteni", "read-only disk"},
        EnglishError{EISDIR, "je to adresar", "is a directory"},
        EnglishError{EIO, "chyba vstupu a vystupu", "input/output error"},
        EnglishError{EPIPE, "roura je uzavrena", "broken pipe"},
        EnglishError{100000, "systemova chyba 100000", "system error 100000"}));

// Every number with a Czech text of its own has an English one, and no English text is still
// the Czech one.
TEST(ErrorTextInEnglishEverywhere, EveryKnownNumberIsTranslated) {
    for (int error = 1; error < 134; ++error) {
        const std::string czech = pc::ErrorText(error);
        pc::ScopedLanguage english(pc::Language::English);
        const std::string text = pc::ErrorText(error);
        if (czech == "systemova chyba " + std::to_string(error)) {
            EXPECT_EQ(text, "system error " + std::to_string(error));
        } else {
            EXPECT_NE(text, czech) << error;
        }
    }
}

} // namespace
