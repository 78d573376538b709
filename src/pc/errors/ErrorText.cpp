#include "pc/errors/ErrorText.h"

#include <array>
#include <cerrno>

namespace pc {
namespace {

struct ErrorRow {
    int error;
    const char* text;
};

constexpr std::array<ErrorRow, 27> kErrors{{
    {EPERM, "operace neni povolena"},
    {ENOENT, "soubor nebo adresar neexistuje"},
    {EINTR, "preruseno signalem"},
    {EIO, "chyba vstupu a vystupu"},
    {ENXIO, "zarizeni nebo adresa neexistuje"},
    {EAGAIN, "prostredek je docasne nedostupny"},
    {ENOMEM, "nedostatek pameti"},
    {EACCES, "pristup odepren"},
    {EBUSY, "zarizeni je obsazeno"},
    {EEXIST, "soubor jiz existuje"},
    {ENODEV, "zarizeni neexistuje"},
    {ENOTDIR, "cast cesty neni adresar"},
    {EISDIR, "je to adresar"},
    {EINVAL, "neplatny parametr"},
    {ENFILE, "prilis mnoho otevrenych souboru v systemu"},
    {EMFILE, "prilis mnoho otevrenych souboru"},
    {ENOTTY, "nevhodna operace pro toto zarizeni"},
    {ETXTBSY, "soubor je prave pouzivan"},
    {EFBIG, "soubor je prilis velky"},
    {ENOSPC, "na disku neni misto"},
    {EROFS, "disk je jen pro cteni"},
    {EPIPE, "roura je uzavrena"},
    {ENAMETOOLONG, "jmeno je prilis dlouhe"},
    {ENOSYS, "funkce neni podporovana"},
    {ELOOP, "prilis mnoho symbolickych odkazu"},
    {EOPNOTSUPP, "operace neni podporovana"},
    {EDQUOT, "prekrocena kvota disku"},
}};

} // namespace

std::string ErrorText(int error) {
    for (const ErrorRow& row : kErrors) {
        if (row.error == error) {
            return row.text;
        }
    }
    return "systemova chyba " + std::to_string(error);
}

} // namespace pc
