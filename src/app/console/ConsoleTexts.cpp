#include "app/console/ConsoleTexts.h"

#include <string>

namespace app {
namespace {

// The code page 437 half blocks 0xDC and 0xDF as a UTF-8 terminal shows them.
constexpr char kLowerHalfBlock[] = "\u2584";
constexpr char kUpperHalfBlock[] = "\u2580";
constexpr int kShadowLength = 55;

} // namespace

void WriteBanner(pc::Console& console) {
    console.Write("\n\r");
    console.WriteLine(std::string("   Programator jednocipovych mikropocitacu ATMEL AT89C2051") +
                      kLowerHalfBlock);
    std::string shadow = "    ";
    for (int i = 0; i < kShadowLength; ++i) {
        shadow += kUpperHalfBlock;
    }
    console.WriteLine(shadow);
    console.WriteLine("     Projekt cipovar pro Linux, volne sireny pod licenci MIT");
}

void WriteUsage(pc::Console& console) {
    static constexpr const char* kLines[] = {
        "\nPouziti: CIPOVAR [<soubor>] [parametry]",
        "\n<soubor> - jmeno zdrojoveho binarniho nebo hexadecimalniho souboru",
        "   (Hexadecimalni soubor musi byt ve formatu Intel 8 bitu s priponou .HEX)",
        "/LPT1 - k praci pouzit programovaci pripravek na LPT1",
        "/LPT2 - k praci pouzit programovaci pripravek na LPT2",
        "/LPT3 - k praci pouzit programovaci pripravek na LPT3",
        "   (Q: Ma dnes jeste nekdo Hercula\?\?\?)",
        "/SAFE - zapne bezpecny krokovaci rezim",
        "/STEP - zapne krokovaci rezim s plnym napetim",
        "/LINE - spusti se radkovy rezim programovani",
        "/NOASK - v radkovem rezimu stornuje dotazy",
        "/ERASE - v radkovem rezimu pred programovanim vymaze procesor",
        "/FAST - rychle programovani v casech katalogoveho listu procesoru",
        "/HELP, /? - tato napoveda",
        "/1KB, /2KB, /4KB, /8KB, /16KB - programovani uvedene",
        "   velikosti PEROM ATMEL",
        "/READ - v radkovem rezimu precte procesor do souboru <soubor>",
        "/VERIFY - v radkovem rezimu porovna procesor se souborem",
        "/BLANK - v radkovem rezimu jen zkontroluje vymazani procesoru",
        "/ERASEONLY - v radkovem rezimu jen vymaze procesor",
        "/SIGNATURE - v radkovem rezimu precte signaturu procesoru",
        "/LOCK1 - v radkovem rezimu zakaze dalsi programovani procesoru",
        "/LOCK2 - v radkovem rezimu zakaze cteni procesoru",
        "   (Navratovy kod: 0 uspech, 1 procesor se lisi, 255 chyba)",
        "",
    };
    for (const char* line : kLines) {
        console.WriteLine(line);
    }
}

} // namespace app
