#include "menuprog/MenuProgram.h"

#include "menuprog/BoardNote.h"
#include "menuprog/IoFailure.h"
#include "menuprog/Notice.h"
#include "menuprog/ProgramEnd.h"
#include "menuprog/Texts.h"
#include "pc/language/Translate.h"
#include "pc/ports/ParallelPort.h"
#include "pc/screen/ScreenTooSmall.h"

#include <cstdio>
#include <iterator>
#include <optional>

namespace menuprog {
namespace {

constexpr std::uint8_t kSwitchOnColour = 0x84; // red, blinking
constexpr std::uint8_t kTextColour = 15;       // white

// The menu's last line.
constexpr const char* kLastLine = pc::TrMark("Stiskni klavesu");
constexpr int kLastLineIndent = 33;

} // namespace

MenuProgram::MenuProgram(pc::Crt& screen, pc::PortBus& ports, pc::Clock& clock,
                         std::function<int()> pendingSignal,
                         std::function<std::string(std::uint16_t)> boardNote)
    : screen_(screen), clock_(clock), boardNote_(std::move(boardNote)),
      board_(ports, clock, screen, std::move(pendingSignal)), screens_(screen, state_),
      operations_(board_, screens_, state_, screen) {
    // Before every wait for a key the records are on disk, and a signal that came ends the
    // program in order.
    screen_.SetInterruptCheck([this] { return board_.BeforeKeyWait(); });
}

MenuProgram::~MenuProgram() {
    screen_.SetInterruptCheck({});
}

int MenuProgram::Run(const std::vector<std::string>& args) {
    failureReport_.clear();
    endedAtDebugStop_ = false;
    StartUp(args);
    if (!board_.Halted()) {
        MainMenu();
    }
    if (!board_.Halted()) {
        Leave();
    }
    const int exitCode = EndOfRun();
    board_.ClearStop(); // this run's
    return exitCode;
}

int MenuProgram::EndOfRun() {
    const OperationStop& stop = board_.Stop();
    switch (stop.reason) {
    case StopReason::None:
        return 0;
    case StopReason::EndRequested:
        endedAtDebugStop_ = true;
        return stop.code; // Esc at a debug stop: the lines stay as the user stopped them
    case StopReason::Signal:
        board_.PowerDownAfterSignal();
        failureReport_ =
            pc::Fill(pc::Tr("cipmenu: ukonceno signalem {1}, procesor je vypnut."), stop.code);
        return 128 + stop.code;
    case StopReason::IoFailure:
        failureReport_ = pc::Fill(pc::Tr("Chyba za behu {1} ({2})"), stop.code, stop.detail);
        return stop.code;
    case StopReason::PortGaveOut:
        // Only an item powers the chip, and the menu goes on after it: not at the end.
        break;
    }
    failureReport_ = "cipmenu: " + stop.detail;
    return 1;
}

void MenuProgram::CheckScreen() {
    if (std::optional<IoFailure> failure = ScreenFailure(screen_)) {
        HaltForIoFailure(*failure);
    }
}

void MenuProgram::HaltForIoFailure(const IoFailure& failure) {
    board_.Halt({StopReason::IoFailure, failure.code, failure.what});
}

void MenuProgram::StartUp(const std::vector<std::string>& args) {
    screen_.ClrScr();
    screen_.HideCursor();
    if (std::optional<IoFailure> failure = ShowNotice(screen_, clock_, state_)) {
        HaltForIoFailure(*failure);
    }
    if (board_.Halted()) {
        return;
    }

    // Both the first port and the one the program starts on are reset.
    board_.SetPortBase(pc::kParallelPortBases[0]);
    board_.ResetLines();
    if (board_.Halted()) {
        return;
    }
    NextPort();
    if (board_.Halted()) {
        return;
    }

    screen_.Write("\r\n\r\n");
    screen_.TextColor(kSwitchOnColour);
    screen_.Write(Padded(pc::Tr("Zapni programator ATMELu"), 71, 24) + "\r\n");
    screen_.TextColor(kTextColour);
    CheckScreen();
    if (board_.Halted()) {
        return;
    }
    state_.LastKey = screen_.ReadKey();
    if (board_.Halted()) {
        return;
    }

    board_.ResetLines();
    if (board_.Halted()) {
        return;
    }
    board_.Timer().CalibrateLoops(screen_);

    state_.BurnFileName = args.size() == 1 ? args.front() : std::string(kNoFileName);
    state_.DumpFileName = std::string(kNoFileName);

    screen_.Window(1, 1, pc::kCrtColumns, pc::kCrtRows);
    board_.SetDebugMode(false);
    screen_.ClrScr();
    screen_.HideCursor();
}

void MenuProgram::DrawMenu() {
    screen_.Window(1, 1, pc::kCrtColumns, pc::kCrtRows);
    const std::string blank(79, ' ');
    for (int i = 0; i < pc::kCrtRows; ++i) {
        screen_.Write(blank + "\r\n");
    }
    const std::string rule(79, '-');
    const std::string lines[] = {
        Padded(pc::Tr("Programator jednocipu ATMEL 89C2051/2k FLASH EPROM - Verze 2.7 - 20.1.1996"),
               74),
        blank,
        rule,
        blank,
        Padded(pc::Tr(" 1)   naprogramovani ATMELA (bez erase)"), 79),
        pc::Fill(pc::Tr("   2) Jmeno souboru na disku pro vypalovani= {1}"), state_.BurnFileName) +
            std::string(26, ' '),
        blank,
        Padded(pc::Tr(" 3)   vypis obsahu ATMELA/save na disk"), 79),
        pc::Fill(pc::Tr("   4) Jmeno souboru pro save= {1}"), state_.DumpFileName) +
            std::string(35, ' '),
        blank,
        Padded(pc::Tr("   5) Nulovani aktualniho portu - mozno zapnout programator"), 79),
        Padded(pc::Tr("   6) cteni signature byte"), 79),
        Padded(pc::Tr(" 7)   vymazani ATMELA (erase)"), 79),
        Padded(pc::Tr(" 8)   nastaveni ochrannych bitu"), 79),
        blank,
        pc::Fill(pc::Tr(" 0)   Nastaveni aktualniho paraelniho portu - {1}"), state_.PortName) +
            std::string(21, ' '),
        blank,
        rule,
        Padded(pc::Tr("9-test vseho - zapisovy plne krokovany rezim (pozor na + 12V)"), 79),
        blank,
        Padded(board_.DebugMode() ? pc::Tr("D) vypnout debug / ozivovaci mod")
                                  : pc::Tr("D) zapnout debug / ozivovaci mod"),
               66),
        Padded(pc::Tr("X, ESC) exit"), 79),
        Padded(pc::Tr(kLastLine), 79, kLastLineIndent),
    };
    screen_.Write("\a");
    for (const std::string& line : lines) {
        screen_.Write(line + "\r\n");
    }
    if (const std::string note = boardNote_ ? boardNote_(board_.PortBase()) : std::string();
        !note.empty()) {
        // On the bottom row, right of the cursor, short of the last column (which would
        // scroll the screen). A terminal of 24 rows shows no bottom row: there the note stands
        // on the menu's last row, right of its text.
        const int row = screen_.WhereY();
        const bool shortScreen = screen_.ShownRows() < row;
        const int noteRow = shortScreen ? row - 1 : row;
        const std::size_t lastLineEnd =
            kLastLineIndent + std::string_view(pc::Tr(kLastLine)).size();
        const std::size_t room =
            shortScreen ? pc::kCrtColumns - 2 - lastLineEnd : pc::kCrtColumns - 2;
        const std::string shown = FittedNote(note, room);
        screen_.GotoXY(static_cast<int>(pc::kCrtColumns - shown.size()), noteRow);
        screen_.Write(shown);
        screen_.GotoXY(1, row);
    }
    CheckScreen();
}

void MenuProgram::MainMenu() {
    do {
        // Keys typed during the last item (77 while a write runs) must not start the next;
        // dropped before the menu shows, so that none pressed once it is seen is lost.
        screen_.DiscardTypedKeys();
        DrawMenu();
        if (board_.Halted()) {
            return;
        }
        state_.LastKey = screen_.ReadKey();
        if (board_.Halted()) {
            return;
        }
    } while (Dispatch(state_.LastKey));
}

bool MenuProgram::Dispatch(char key) {
    // What the item writes scrolls above the bottom row, where the note about the board (the
    // simulated one, a port that failed) stays in sight. It starts on a row of its own below
    // the menu, whose last line the window's last row holds: the menu moves up one row.
    screen_.Window(1, 1, pc::kCrtColumns, pc::kCrtRows - 1);
    screen_.GotoXY(1, pc::kCrtRows - 1);
    screen_.Write("\n");
    const bool stay = RunItem(key);
    if (board_.Stop().reason == StopReason::PortGaveOut) {
        return BackAfterPortFailure();
    }
    return stay && !board_.Halted();
}

bool MenuProgram::BackAfterPortFailure() {
    // The port layer has tried the power-down; the item says why it stopped, on its own
    // screen, until a key, and the next item starts afresh.
    const std::string reason = board_.Stop().detail;
    board_.ForgetOperation();
    board_.ClearStop();
    screen_.Window(1, 1, pc::kCrtColumns, pc::kCrtRows);
    screen_.ClrScr();
    ShowPortFailure(reason);
    if (board_.Halted()) {
        return false;
    }
    screen_.ClrScr();
    return true;
}

void MenuProgram::ShowPortFailure(const std::string& reason) {
    screen_.Write(Line(pc::Tr("Port programatoru nelze pouzit, operace se neprovedla:")) + "\r\n");
    // Broken at blanks: a line that ran into the screen's edge would split a word.
    for (const std::string& line : pc::WrapText(reason, pc::kCrtColumns - 1)) {
        screen_.Write(line + "\r\n");
    }
    screen_.Write("\r\n" + Line(pc::Tr("Celou radu vypise program pri skonceni.")) +
                  Line(pc::Tr("Stisknete klavesu pro navrat do menu")));
    screen_.ReadKey();
}

bool MenuProgram::RunItem(char key) {
    switch (key) {
    case '1':
        operations_.MenuWriteChip();
        ClearUnlessHalted();
        break;
    case '2':
        screens_.AskBurnFileName();
        break;
    case '3':
        operations_.MenuReadChip();
        ClearUnlessHalted();
        break;
    case '4':
        screens_.AskDumpFileName();
        break;
    case '5':
        board_.ResetLines();
        break;
    case '6':
        operations_.MenuReadSignature();
        break;
    case '7':
        operations_.MenuEraseChip();
        break;
    case '8':
        operations_.MenuLockBits();
        break;
    case '9':
        operations_.MenuTestWrite();
        break;
    case '0':
        NextPort();
        break;
    case 'd':
    case 'D':
        board_.SetDebugMode(!board_.DebugMode());
        break;
    case pc::kKeyEsc:
    case 'x':
    case 'X':
        return false;
    default:
        break;
    }
    return true;
}

void MenuProgram::ClearUnlessHalted() {
    // A halted item leaves its screen as it stood: the program's end shows it.
    if (!board_.Halted()) {
        screen_.ClrScr();
    }
}

void MenuProgram::NextPort() {
    // LPT1, LPT2, LPT3, then LPT1 again; the menu names the port by its address ("278H").
    const auto& bases = pc::kParallelPortBases;
    for (std::size_t i = 0; i < std::size(bases); ++i) {
        if (board_.PortBase() == bases[i]) {
            const std::uint16_t next = bases[(i + 1) % std::size(bases)];
            board_.SetPortBase(next);
            char name[8];
            std::snprintf(name, sizeof name, "%03XH", static_cast<unsigned>(next));
            state_.PortName = name;
            break;
        }
    }
    board_.ResetLines();
}

void MenuProgram::Leave() {
    board_.ResetLines();
    screen_.RestoreCursor();
    // The whole screen, the bottom row with the note about the board too: nothing of the menu
    // stays on the terminal after the program.
    screen_.Window(1, 1, pc::kCrtColumns, pc::kCrtRows);
    screen_.ClrScr();
    screen_.Write("\r\n\r\n" +
                  Line(pc::Tr("cipmenu - soucast projektu cipovar, sireno pod licenci MIT")));
    CheckScreen();
}

} // namespace menuprog
