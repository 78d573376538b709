#include "menuprog/Screens.h"

#include "menuprog/Texts.h"
#include "pc/language/Translate.h"

namespace menuprog {

void Screens::ClearFullScreen() {
    screen_.Window(1, 1, pc::kCrtColumns, pc::kCrtRows - 1);
    screen_.ClrScr();
}

char Screens::AskChoice() {
    screen_.Write(Line(pc::Tr("Vyber si z nabidky")));
    return screen_.ReadKey();
}

void Screens::AskBurnFileName() {
    screen_.ClrScr();
    screen_.Write(CrLf(pc::Tr("Zadejte jmeno souboru, ktere bude vypalovan do atmela\n:")));
    state_.BurnFileName = screen_.ReadLine(255);
}

void Screens::AskDumpFileName() {
    screen_.ClrScr();
    screen_.Write(CrLf(pc::Tr("Zadejte jmeno souboru na disku, ktere bude pouzivan pri\n"
                              "ukladani dat z atmela na disk:")));
    state_.DumpFileName = screen_.ReadLine(255);
}

} // namespace menuprog
