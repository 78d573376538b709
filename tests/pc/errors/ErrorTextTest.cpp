// The system's error numbers as the programs tell them: Czech for every number the file, device
// and terminal calls give, a plain number for the rest.
#include "pc/errors/ErrorText.h"

#include "support/EnglishWords.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(ErrorText, TheErrorsOfFilesDevicesAndTerminalsAreCzech) {
    const struct {
        int error;
        const char* text;
    } cases[] = {{ENOENT, "soubor nebo adresar neexistuje"},
                 {EACCES, "pristup odepren"},
                 {EBUSY, "zarizeni je obsazeno"},
                 {ENOSPC, "na disku neni misto"},
                 {ENOTTY, "nevhodna operace pro toto zarizeni"},
                 {EIO, "chyba vstupu a vystupu"}};
    for (const auto& c : cases) {
        EXPECT_EQ(pc::ErrorText(c.error), c.text) << std::strerror(c.error);
    }
    // Every number the system knows: no English word, and never the C library's own text.
    for (int error = 1; error < 134; ++error) {
        const std::string text = pc::ErrorText(error);
        EXPECT_EQ(test_support::Joined(test_support::EnglishWords(text)), "") << text;
        EXPECT_NE(text, std::strerror(error));
    }
    EXPECT_EQ(pc::ErrorText(100000), "systemova chyba 100000");
}

} // namespace
