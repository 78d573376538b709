#include "menuprog/Notice.h"

#include "menuprog/IoFailure.h"
#include "menuprog/OpenFile.h"
#include "menuprog/Texts.h"
#include "pc/language/Translate.h"

#include <cerrno>
#include <cstdio>
#include <span>

namespace menuprog {
namespace {

// A text of the built-in notice: marked for the catalogue, shown in the current language; a row
// of spaces only has none.
struct NoticeRow {
    std::size_t indent;
    const char* text;
    std::size_t width;
};

constexpr NoticeRow kNoticeRows[] = {
    {0, pc::TrMark("Upozorneni :"), 71},
    {0, nullptr, 71},
    {12, pc::TrMark("1. na stare verzi plosneho spoje (1.1) je chyba !! pin 15 obvodu"), 77},
    {15, pc::TrMark("74157 je potreba pripojit nikoli na Vcc, ale na GND !!"), 71},
    {0, nullptr, 71},
    {12, pc::TrMark("2. Nikdo neruci, ze programator funguje opravdu na vsech"), 71},
    {15, pc::TrMark("paraelnich portech. To je dano jednoduchosti zapojeni"), 71},
    {15, pc::TrMark("a spatnou konstrukci paraelniho portu, ktery neni schopny"), 72},
    {15, pc::TrMark("generovat spravne dlouhe impulsy bez dalsich zakmitu..."), 71},
    // xgettext:no-c-format (a percentage, no printf format)
    {15, pc::TrMark("Dle mych zkusenosti to funguje na 90 % paraelnich portu."), 71},
    {0, nullptr, 71},
    {12, pc::TrMark("3. Tohle je uz fakt nova verze, plne funguje uz i ERASE chipu"), 73},
    {15, pc::TrMark("Nerucim, zda to bude v nezmenene verzi fungovat i AT1051"), 72},
    {15, pc::TrMark("( casem v nove verzi dodelam i tyhle drobnosti - poslu vam ji"), 76},
    {0, nullptr, 76},
    {0, nullptr, 76},
    {12, pc::TrMark("4. Behem vsech operaci se v horni casti zobrazuje spousta \"nesmyslu \""), 82},
    {15, pc::TrMark("Je to vypis nastaveni pro atmela, v dalsi verzi vas toho zbavim."), 80},
    {0, nullptr, 76},
    {0, nullptr, 72},
};

// The credit block that follows the notice in the file; its lines are not padded.
constexpr NoticeRow kCreditBlock[] = {
    {0, pc::TrMark("O programu :"), 0},
    {0, nullptr, 0},
    {12, pc::TrMark("cipmenu - programator jednocipu ATMEL 89C2051 s ciselnou nabidkou,"), 0},
    {12, pc::TrMark("soucast projektu cipovar."), 0},
    {0, nullptr, 0},
    {12, pc::TrMark("Program je siren pod licenci MIT: smite jej volne pouzivat,"), 0},
    {12, pc::TrMark("kopirovat, upravovat a sirit, zachovate-li upozorneni"), 0},
    {12, pc::TrMark("o autorskych pravech a text licence (soubor LICENSE)."), 0},
    {12, pc::TrMark("Program se dodava tak, jak je, bez jakekoli zaruky."), 0},
    {0, nullptr, 0},
    {12, pc::TrMark("Bez paralelniho portu pracuje program se simulovanym"), 0},
    {12, pc::TrMark("programatorem (promenna prostredi CIPOVAR_BOARD=sim)."), 0},
    {0, nullptr, 0},
    {12, pc::TrMark("Ovladani: cislo polozky v nabidce vybira operaci, D zapina"), 0},
    {12, pc::TrMark("a vypina ozivovaci mod; v nem klavesa F mod vypne a ESC"), 0},
    {12, pc::TrMark("ukonci program."), 0},
    {0, nullptr, 0},
    {12, pc::TrMark("Projekt cipovar, licence MIT"), 0},
    {0, nullptr, 0},
};

IoFailure Failure(bool writing, std::string what) {
    const int error = errno;
    return IoFailure{DosIoErrorCode(error, writing), std::move(what)};
}

// One line of at most kNoticeScreenWidth characters; the rest of a longer line is skipped.
std::string ReadNoticeLine(std::FILE* file) {
    std::string line;
    for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file)) {
        if (line.size() < kNoticeScreenWidth) {
            line.push_back(static_cast<char>(c));
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

bool AtEnd(std::FILE* file) {
    const int c = std::fgetc(file);
    if (c == EOF) {
        return true;
    }
    std::ungetc(c, file);
    return false;
}

std::optional<IoFailure> WriteNoticeFile(const std::string& name) {
    errno = 0;
    File file = OpenOwnFile(name, true);
    if (!file) {
        return Failure(true, pc::Fill(pc::Tr("vytvoreni souboru {1}"), name));
    }
    for (const std::string& line : NoticeFileLines()) {
        if (std::fputs(line.c_str(), file.get()) < 0 || std::fputc('\n', file.get()) == EOF) {
            return Failure(true, pc::Fill(pc::Tr("zapis souboru {1}"), name));
        }
    }
    if (std::fclose(file.release()) != 0) {
        return Failure(true, pc::Fill(pc::Tr("zavreni souboru {1}"), name));
    }
    return std::nullopt;
}

// The hint lines, for a notice file that is there already.
std::optional<IoFailure> ShowNoticeHint(pc::Crt& screen) {
    screen.Write("\r\n\r\n");
    screen.Write(
        Padded(pc::Fill(pc::Tr("Precti si instrukce v souboru {1}"), kNoticeFileName), 71, 18) +
        "\r\n");
    screen.Write(Padded(pc::Tr("cipmenu - soucast projektu cipovar, licence MIT"), 71, 18) +
                 "\r\n");
    screen.Write(Padded("", 71) + "\r\n");
    return ScreenFailure(screen);
}

// The new notice file read back and paged to the screen, a key after each page.
std::optional<IoFailure> PageNoticeFile(pc::Crt& screen, pc::Clock& clock, MenuState& state,
                                        const std::string& name) {
    errno = 0;
    File file = OpenOwnFile(name, false);
    if (!file) {
        return Failure(false, pc::Fill(pc::Tr("otevreni souboru {1}"), name));
    }
    for (bool end = AtEnd(file.get()); !end;) {
        for (int row = 0; row < kNoticePageLines && !end; ++row) {
            const std::string line = ReadNoticeLine(file.get());
            if (std::ferror(file.get())) {
                return Failure(false, pc::Fill(pc::Tr("cteni souboru {1}"), name));
            }
            screen.Write(line + "\r\n");
            if (std::optional<IoFailure> failure = ScreenFailure(screen)) {
                return failure;
            }
            clock.WaitMillis(50);
            end = AtEnd(file.get());
        }
        state.LastKey = screen.ReadKey();
        if (screen.WaitLeft()) {
            return std::nullopt; // the program ends: the caller sees why
        }
    }
    if (std::fclose(file.release()) != 0) {
        return Failure(false, pc::Fill(pc::Tr("zavreni souboru {1}"), name));
    }
    return std::nullopt;
}

} // namespace

int DosIoErrorCode(int errnoValue, bool writing) {
    switch (errnoValue) {
    case ENOENT:
        return 2; // file not found
    case ENOTDIR:
        return 3; // path not found
    case EMFILE:
    case ENFILE:
        return 4; // too many open files
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return 5; // file access denied
    default:
        return writing ? 101 : 100; // disk write error, disk read error
    }
}

bool NoticeFileExists(const std::string& fileName) {
    if (fileName.empty()) {
        return false;
    }
    return OpenOwnFile(fileName, false) != nullptr;
}

std::vector<std::string> NoticeFileLines() {
    std::vector<std::string> lines;
    for (const auto& rows :
         {std::span<const NoticeRow>(kNoticeRows), std::span<const NoticeRow>(kCreditBlock)}) {
        for (const NoticeRow& row : rows) {
            lines.push_back(row.text != nullptr ? Padded(pc::Tr(row.text), row.width, row.indent)
                                                : Padded("", row.width));
        }
    }
    return lines;
}

std::optional<IoFailure> ScreenFailure(const pc::Crt& screen) {
    if (screen.OutputError() != 0) {
        return IoFailure{kScreenWriteError, pc::Tr("vystup na obrazovku")};
    }
    return std::nullopt;
}

std::optional<IoFailure> ShowNotice(pc::Crt& screen, pc::Clock& clock, MenuState& state) {
    const std::string name{kNoticeFileName};
    if (NoticeFileExists(name)) {
        return ShowNoticeHint(screen);
    }
    if (std::optional<IoFailure> failure = WriteNoticeFile(name)) {
        return failure;
    }
    return PageNoticeFile(screen, clock, state, name);
}

} // namespace menuprog
