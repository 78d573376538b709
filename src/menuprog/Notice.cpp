#include "menuprog/Notice.h"

#include "menuprog/IoFailure.h"
#include "menuprog/OpenFile.h"
#include "menuprog/Texts.h"

#include <cerrno>
#include <cstdio>

namespace menuprog {
namespace {

struct NoticeRow {
    std::size_t indent;
    std::string_view text;
    std::size_t width;
};

constexpr NoticeRow kNoticeRows[] = {
    {0, "Upozorneni :", 71},
    {0, "", 71},
    {12, "1. na stare verzi plosneho spoje (1.1) je chyba !! pin 15 obvodu", 77},
    {15, "74157 je potreba pripojit nikoli na Vcc, ale na GND !!", 71},
    {0, "", 71},
    {12, "2. Nikdo neruci, ze programator funguje opravdu na vsech", 71},
    {15, "paraelnich portech. To je dano jednoduchosti zapojeni", 71},
    {15, "a spatnou konstrukci paraelniho portu, ktery neni schopny", 72},
    {15, "generovat spravne dlouhe impulsy bez dalsich zakmitu...", 71},
    {15, "Dle mych zkusenosti to funguje na 90 % paraelnich portu.", 71},
    {0, "", 71},
    {12, "3. Tohle je uz fakt nova verze, plne funguje uz i ERASE chipu", 73},
    {15, "Nerucim, zda to bude v nezmenene verzi fungovat i AT1051", 72},
    {15, "( casem v nove verzi dodelam i tyhle drobnosti - poslu vam ji", 76},
    {0, "", 76},
    {0, "", 76},
    {12, "4. Behem vsech operaci se v horni casti zobrazuje spousta \"nesmyslu \"", 82},
    {15, "Je to vypis nastaveni pro atmela, v dalsi verzi vas toho zbavim.", 80},
    {0, "", 76},
    {0, "", 72},
};

constexpr std::string_view kCreditBlock[] = {
    "O programu :",
    "",
    "            cipmenu - programator jednocipu ATMEL 89C2051 s ciselnou nabidkou,",
    "            soucast projektu cipovar.",
    "",
    "            Program je siren pod licenci MIT: smite jej volne pouzivat,",
    "            kopirovat, upravovat a sirit, zachovate-li upozorneni",
    "            o autorskych pravech a text licence (soubor LICENSE).",
    "            Program se dodava tak, jak je, bez jakekoli zaruky.",
    "",
    "            Bez paralelniho portu pracuje program se simulovanym",
    "            programatorem (promenna prostredi CIPOVAR_BOARD=sim).",
    "",
    "            Ovladani: cislo polozky v nabidce vybira operaci, D zapina",
    "            a vypina ozivovaci mod; v nem klavesa F mod vypne a ESC",
    "            ukonci program.",
    "",
    "            Projekt cipovar, licence MIT",
    "",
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
        return Failure(true, "vytvoreni souboru " + name);
    }
    for (const std::string& line : NoticeFileLines()) {
        if (std::fputs(line.c_str(), file.get()) < 0 || std::fputc('\n', file.get()) == EOF) {
            return Failure(true, "zapis souboru " + name);
        }
    }
    if (std::fclose(file.release()) != 0) {
        return Failure(true, "zavreni souboru " + name);
    }
    return std::nullopt;
}

// The hint lines, for a notice file that is there already.
std::optional<IoFailure> ShowNoticeHint(pc::Crt& screen) {
    screen.Write("\r\n\r\n");
    screen.Write(Padded("Precti si instrukce v souboru read_me.txt", 71, 18) + "\r\n");
    screen.Write(Padded("cipmenu - soucast projektu cipovar, licence MIT", 71, 18) + "\r\n");
    screen.Write(Padded("", 71) + "\r\n");
    return ScreenFailure(screen);
}

// The new notice file read back and paged to the screen, a key after each page.
std::optional<IoFailure> PageNoticeFile(pc::Crt& screen, pc::Clock& clock, MenuState& state,
                                        const std::string& name) {
    errno = 0;
    File file = OpenOwnFile(name, false);
    if (!file) {
        return Failure(false, "otevreni souboru " + name);
    }
    for (bool end = AtEnd(file.get()); !end;) {
        for (int row = 0; row < kNoticePageLines && !end; ++row) {
            const std::string line = ReadNoticeLine(file.get());
            if (std::ferror(file.get())) {
                return Failure(false, "cteni souboru " + name);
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
        return Failure(false, "zavreni souboru " + name);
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
    for (const NoticeRow& row : kNoticeRows) {
        lines.push_back(Padded(row.text, row.width, row.text.empty() ? 0 : row.indent));
    }
    for (const std::string_view line : kCreditBlock) {
        lines.emplace_back(line);
    }
    return lines;
}

std::optional<IoFailure> ScreenFailure(const pc::Crt& screen) {
    if (screen.OutputError() != 0) {
        return IoFailure{kScreenWriteError, "vystup na obrazovku"};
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
