#include "pc/errors/ErrorText.h"

#include "pc/language/Translate.h"

#include <array>
#include <cerrno>

namespace pc {
namespace {

struct ErrorRow {
    int error;
    const char* text;
};

constexpr std::array<ErrorRow, 27> kErrors{{
    {EPERM, TrMark("operace neni povolena")},
    {ENOENT, TrMark("soubor nebo adresar neexistuje")},
    {EINTR, TrMark("preruseno signalem")},
    {EIO, TrMark("chyba vstupu a vystupu")},
    {ENXIO, TrMark("zarizeni nebo adresa neexistuje")},
    {EAGAIN, TrMark("prostredek je docasne nedostupny")},
    {ENOMEM, TrMark("nedostatek pameti")},
    {EACCES, TrMark("pristup odepren")},
    {EBUSY, TrMark("zarizeni je obsazeno")},
    {EEXIST, TrMark("soubor jiz existuje")},
    {ENODEV, TrMark("zarizeni neexistuje")},
    {ENOTDIR, TrMark("cast cesty neni adresar")},
    {EISDIR, TrMark("je to adresar")},
    {EINVAL, TrMark("neplatny parametr")},
    {ENFILE, TrMark("prilis mnoho otevrenych souboru v systemu")},
    {EMFILE, TrMark("prilis mnoho otevrenych souboru")},
    {ENOTTY, TrMark("nevhodna operace pro toto zarizeni")},
    {ETXTBSY, TrMark("soubor je prave pouzivan")},
    {EFBIG, TrMark("soubor je prilis velky")},
    {ENOSPC, TrMark("na disku neni misto")},
    {EROFS, TrMark("disk je jen pro cteni")},
    {EPIPE, TrMark("roura je uzavrena")},
    {ENAMETOOLONG, TrMark("jmeno je prilis dlouhe")},
    {ENOSYS, TrMark("funkce neni podporovana")},
    {ELOOP, TrMark("prilis mnoho symbolickych odkazu")},
    {EOPNOTSUPP, TrMark("operace neni podporovana")},
    {EDQUOT, TrMark("prekrocena kvota disku")},
}};

} // namespace

std::string ErrorText(int error) {
    for (const ErrorRow& row : kErrors) {
        if (row.error == error) {
            return Tr(row.text);
        }
    }
    return Fill(Tr("systemova chyba {1}"), error);
}

} // namespace pc
