#include "app/console/ConsoleTexts.h"

#include "pc/language/Translate.h"

#include <string>

namespace app {
namespace {

// The code page 437 half blocks 0xDC and 0xDF as a UTF-8 terminal shows them.
constexpr char kLowerHalfBlock[] = "\u2584";
constexpr char kUpperHalfBlock[] = "\u2580";

// The usage text, one entry per option. An entry may hold more than one line, so that each
// language lays out its own lines within 80 columns.
constexpr const char* kUsageEntries[] = {
    pc::TrMark("\nPouziti: CIPOVAR [<soubor>] [parametry]"),
    pc::TrMark("\n<soubor> - jmeno zdrojoveho binarniho nebo hexadecimalniho souboru"),
    pc::TrMark("   (Hexadecimalni soubor musi byt ve formatu Intel 8 bitu s priponou .HEX)"),
    pc::TrMark("/LPT1 - k praci pouzit programovaci pripravek na LPT1"),
    pc::TrMark("/LPT2 - k praci pouzit programovaci pripravek na LPT2"),
    pc::TrMark("/LPT3 - k praci pouzit programovaci pripravek na LPT3"),
    pc::TrMark("   (Q: Ma dnes jeste nekdo Hercula\?\?\?)"),
    pc::TrMark("/SAFE - zapne bezpecny krokovaci rezim"),
    pc::TrMark("/STEP - zapne krokovaci rezim s plnym napetim"),
    pc::TrMark("/LINE - spusti se radkovy rezim programovani"),
    pc::TrMark("/NOASK - v radkovem rezimu stornuje dotazy"),
    pc::TrMark("/ERASE - v radkovem rezimu pred programovanim vymaze procesor"),
    pc::TrMark("/HELP, /? - tato napoveda"),
    pc::TrMark("/1KB, /2KB, /4KB, /8KB, /16KB - programovani uvedene\n"
               "   velikosti PEROM ATMEL"),
    pc::TrMark("/FAST - rychle programovani v casech katalogoveho listu procesoru"),
    pc::TrMark("/READ - v radkovem rezimu precte procesor do souboru <soubor>"),
    pc::TrMark("/VERIFY - v radkovem rezimu porovna procesor se souborem"),
    pc::TrMark("/BLANK - v radkovem rezimu jen zkontroluje vymazani procesoru"),
    pc::TrMark("/ERASEONLY - v radkovem rezimu jen vymaze procesor"),
    pc::TrMark("/SIGNATURE - v radkovem rezimu precte signaturu procesoru"),
    pc::TrMark("/LOCK1 - v radkovem rezimu zakaze dalsi programovani procesoru"),
    pc::TrMark("/LOCK2 - v radkovem rezimu zakaze cteni procesoru"),
    pc::TrMark("   (Navratovy kod: 0 uspech, 1 procesor se lisi, 255 chyba)"),
};

} // namespace

void WriteBanner(pc::Console& console) {
    const std::string title = pc::Tr("Programator jednocipovych mikropocitacu ATMEL AT89C2051");
    console.Write("\n\r");
    console.WriteLine("   " + title + kLowerHalfBlock);
    // The shadow runs one column to the right of the title, as long as the title.
    std::string shadow = "    ";
    for (std::size_t i = 0; i < title.size(); ++i) {
        shadow += kUpperHalfBlock;
    }
    console.WriteLine(shadow);
    console.WriteLine(std::string("     ") +
                      pc::Tr("Projekt cipovar pro Linux, volne sireny pod licenci MIT"));
}

void WriteUsage(pc::Console& console) {
    for (const char* entry : kUsageEntries) {
        console.WriteLine(pc::Tr(entry));
    }
    console.WriteLine("");
}

} // namespace app
