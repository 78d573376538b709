#pragma once
// Texts cipovar writes in its console phase, as they read on standard output (one "\n" per line
// break), for the tests that check its output whole.
#include <string>

namespace test_support {

// The usage text, from its leading line feed to its closing empty line: the described lines,
// then the line mode's operations.
inline const std::string kUsage =
    "\n"
    "Pouziti: CIPOVAR [<soubor>] [parametry]\n"
    "\n"
    "<soubor> - jmeno zdrojoveho binarniho nebo hexadecimalniho souboru\n"
    "   (Hexadecimalni soubor musi byt ve formatu Intel 8 bitu s priponou .HEX)\n"
    "/LPT1 - k praci pouzit programovaci pripravek na LPT1\n"
    "/LPT2 - k praci pouzit programovaci pripravek na LPT2\n"
    "/LPT3 - k praci pouzit programovaci pripravek na LPT3\n"
    "   (Q: Ma dnes jeste nekdo Hercula\?\?\?)\n"
    "/SAFE - zapne bezpecny krokovaci rezim\n"
    "/STEP - zapne krokovaci rezim s plnym napetim\n"
    "/LINE - spusti se radkovy rezim programovani\n"
    "/NOASK - v radkovem rezimu stornuje dotazy\n"
    "/ERASE - v radkovem rezimu pred programovanim vymaze procesor\n"
    "/HELP, /? - tato napoveda\n"
    "/1KB, /2KB, /4KB, /8KB, /16KB - programovani uvedene\n"
    "   velikosti PEROM ATMEL\n"
    "/FAST - rychle programovani v casech katalogoveho listu procesoru\n"
    "/READ - v radkovem rezimu precte procesor do souboru <soubor>\n"
    "/VERIFY - v radkovem rezimu porovna procesor se souborem\n"
    "/BLANK - v radkovem rezimu jen zkontroluje vymazani procesoru\n"
    "/ERASEONLY - v radkovem rezimu jen vymaze procesor\n"
    "/SIGNATURE - v radkovem rezimu precte signaturu procesoru\n"
    "/LOCK1 - v radkovem rezimu zakaze dalsi programovani procesoru\n"
    "/LOCK2 - v radkovem rezimu zakaze cteni procesoru\n"
    "   (Navratovy kod: 0 uspech, 1 procesor se lisi, 255 chyba)\n"
    "\n";

// The end of the banner's credit line, after which the run's own texts follow.
inline const std::string kBannerEnd = "pod licenci MIT\n";

// What the output holds after the banner; the whole output when there is no banner.
inline std::string AfterBanner(const std::string& output) {
    const std::size_t end = output.find(kBannerEnd);
    return end == std::string::npos ? output : output.substr(end + kBannerEnd.size());
}

} // namespace test_support
