#include "menuprog/MenuItemOperations.h"

#include "menuprog/ImageFile.h"
#include "menuprog/Texts.h"
#include "pc/language/Translate.h"

#include <cstdio>
#include <optional>

namespace menuprog {
namespace {

// Said, with the bell, where an item needs a file name that has not been given.
std::string NoFileNameMessage() {
    return std::string(pc::Tr("nebylo zadano platne jmeno souboru!!")) + "\a\r\n";
}
// The write pulse: 12 V set up 10 us, PROG low 50 us, 12 V held 10 us.
constexpr std::uint32_t kWritePulseMicros[3] = {10, 50, 10};
// After the 12 V hold's timed wait, before 12 V is switched off: P3.2, pulled up through the
// board from an open-collector AUTOFEED, may reach high microseconds after its write, and the
// chip's hold counts from there.
constexpr std::uint32_t kSlowProgMicros = 10;
// The chip's output changed (the read mode selected), then P1 read.
constexpr std::uint16_t kOutputSettleMicros = 10;
// 12 V switched off, then the mode lines change.
constexpr std::uint16_t kVppFallMicros = 20;

} // namespace

bool MenuItemOperations::Send() {
    board_.SendBoardLines(true);
    return !board_.Halted();
}

bool MenuItemOperations::SetMode(int p33, int p34, int p35, int p37) {
    BoardLines& l = board_.Lines();
    l.P33 = p33;
    l.P34 = p34;
    l.P35 = p35;
    l.P37 = p37;
    return Send();
}

std::optional<int> MenuItemOperations::SelectAndReadNibble(int nibbleSelect) {
    board_.Lines().NibbleSelect = nibbleSelect;
    if (!Send()) {
        return std::nullopt;
    }
    board_.BiosWait(200);
    board_.ReadStatusLines();
    if (board_.Halted()) {
        return std::nullopt;
    }
    return board_.Lines().Nibble();
}

bool MenuItemOperations::NextAddress() {
    BoardLines& l = board_.Lines();
    l.Xtal = 1;
    if (!Send()) {
        return false;
    }
    l.Xtal = 0;
    return Send();
}

std::string MenuItemOperations::NibbleDigits() const {
    const BoardLines& l = board_.Lines();
    return {static_cast<char>('0' + l.In3), static_cast<char>('0' + l.In2),
            static_cast<char>('0' + l.In1), static_cast<char>('0' + l.In0)};
}

void MenuItemOperations::WaitForKeyOrDebugPause() {
    if (board_.DebugMode()) {
        board_.DebugPause();
    } else {
        screen_.ReadKey();
    }
}

void MenuItemOperations::ReportAndWaitKey(const std::string& line) {
    screen_.Write(line);
    screen_.Write(Line(pc::Tr("Stisknete klavesu pro navrat do menu")));
    screen_.ReadKey();
}

// Supply off with the lines low, then on; 20 ms later RST to 5 V.
bool MenuItemOperations::PowerUp(int p1Release) {
    BoardLines& l = board_.Lines();
    l.SupplyOff();
    l.P1Release = p1Release;
    l.RstOff();
    l.Xtal = 0;
    if (!Send()) {
        return false;
    }
    l.SupplyOn();
    if (!Send()) {
        return false;
    }
    board_.BiosWait(20000);
    return true;
}

void MenuItemOperations::MenuReadChip() {
    if (state_.DumpFileName == kNoFileName) {
        screen_.Write(NoFileNameMessage());
        screens_.AskDumpFileName();
        if (board_.Halted()) {
            return;
        }
    }
    screens_.ClearFullScreen();
    BoardLines& l = board_.Lines();
    if (!PowerUp(1)) {
        return;
    }
    l.RstAt5V();
    if (!Send()) {
        return;
    }
    l.Prog = 1;
    if (!Send() || !SetMode(0, 0, 1, 1)) {
        return;
    }
    screen_.Write(Line(pc::Tr("ctu atmela")));
    if (!ReadEveryAddress()) {
        return;
    }
    screen_.Write(Line(pc::Tr("Cteni ukonceno, power_down")));
    board_.PowerDown();
    if (board_.Halted()) {
        return;
    }
    screen_.Write(Line(pc::Tr("Pokus o zapis na disk")));
    const bool saved = SaveImage();
    if (board_.Halted()) {
        return;
    }
    if (saved) {
        screen_.Write(Line(pc::Tr("Snad se to zapsalo....")));
    }
    board_.SendBoardLines(true);
    board_.DebugPause();
}

bool MenuItemOperations::ReadEveryAddress() {
    for (int address = 0; address < kChipSize; ++address) {
        const std::optional<int> high = SelectAndReadNibble(1);
        if (!high) {
            return false;
        }
        screen_.Write("ADR:" + HexText4(static_cast<std::uint16_t>(address)) + " : " +
                      NibbleDigits());
        const std::optional<int> low = SelectAndReadNibble(0);
        if (!low) {
            return false;
        }
        ImageBuffer[address] = static_cast<std::uint8_t>(*high << 4 | *low);
        screen_.Write(NibbleDigits() + "\r\n");
        board_.Lines().NibbleSelect = 1;
        if (!NextAddress()) {
            return false;
        }
    }
    return true;
}

void MenuItemOperations::MenuWriteChip() {
    if (state_.BurnFileName == kNoFileName) {
        screen_.Write(NoFileNameMessage());
        screens_.AskBurnFileName();
        if (board_.Halted()) {
            return;
        }
    }
    WriteFromFile(Pulse::Timed);
}

void MenuItemOperations::MenuTestWrite() {
    if (state_.BurnFileName == kNoFileName) {
        screen_.Write(NoFileNameMessage());
        board_.DebugPause();
        return;
    }
    WriteFromFile(Pulse::Stepped);
}

void MenuItemOperations::WriteFromFile(Pulse pulse) {
    screens_.ClearFullScreen();
    screen_.Write(Line(pc::Tr("Ctu binar soubor z disku")));
    if (!LoadImage() || board_.Halted()) {
        return; // the board has not been touched
    }
    screen_.Write(Line(pc::Tr("reset a nastaveni modu write")));
    BoardLines& l = board_.Lines();
    l.NibbleSelect = 0;
    // The latch stays off until the chip is in write mode: when RST rises the mode lines may
    // still select a read mode, and the chip would drive P1 against the latch. Each byte
    // switches the latch on as it is written.
    if (!PowerUp(1)) {
        return;
    }
    l.RstAt5V();
    l.Prog = 1;
    if (!Send() || !SetMode(0, 1, 1, 1)) {
        return;
    }
    screen_.Write(Line(pc::Tr("Zapisuji do jednocipu 2k dat")));
    for (int address = 0; address < kChipSize; ++address) {
        if (!WriteAndVerifyByte(address, pulse)) {
            return;
        }
    }
    screen_.Write(Line(pc::Tr("Zapis ukoncen, power_down")));
    board_.PowerDown();
    board_.DebugPause();
}

bool MenuItemOperations::WriteAndVerifyByte(int address, Pulse pulse) {
    BoardLines& l = board_.Lines();
    const std::uint8_t wanted = ImageBuffer[address];
    board_.SetDataBits(wanted);
    l.P1Release = 0;
    l.P34 = 1;
    if (!Send()) {
        return false;
    }
    if (pulse == Pulse::Timed) {
        WritePulse();
    } else {
        SteppedWritePulse();
    }
    if (board_.Halted()) {
        return false;
    }
    l.P1Release = 1;
    if (!Send()) {
        return false;
    }
    // 12 V has been switched off: the board's transistors take it from RST before the
    // mode lines leave the write mode.
    board_.BiosWait(kVppFallMicros);
    l.P34 = 0;
    l.NibbleSelect = 1;
    if (!Send()) {
        return false;
    }
    // The chip's output comes with the read mode; a chip already ready (the program held up
    // since the pulse) is read only once P1 has settled.
    board_.BiosWait(kOutputSettleMicros);
    board_.ReadStatusLines();
    if (board_.Halted() || !WaitUntilReady(address)) {
        return false;
    }
    screen_.Write("ADR:" + HexText4(static_cast<std::uint16_t>(address)) + "=" +
                  BinText8(l.DataBits) + " verify:");
    board_.ReadStatusLines();
    if (board_.Halted()) {
        return false;
    }
    const int high = l.Nibble();
    screen_.Write(NibbleDigits());
    l.NibbleSelect = 0;
    if (!Send()) {
        return false;
    }
    board_.ReadStatusLines();
    if (board_.Halted()) {
        return false;
    }
    screen_.Write(NibbleDigits());
    const int read = high << 4 | l.Nibble();
    screen_.Write(read != wanted ? std::string(pc::Tr("  Chyba zapisu!")) + "\a\r\n" : "\r\n");
    l.NibbleSelect = 1;
    l.P34 = 1;
    return Send() && NextAddress();
}

bool MenuItemOperations::WaitUntilReady(int address) {
    // A chip that never reports ready must not hold the program: after the bound, nothing
    // more is sent to it but the power-down.
    pc::Clock& clock = board_.Clock();
    const std::uint64_t busySince = clock.MonotonicMicros();
    const char* const busy = pc::Tr("BUSY!cekam..");
    while (board_.Lines().Ready == 0) {
        screen_.Write(busy);
        if (clock.MonotonicMicros() - busySince >= kReadyTimeoutMicros) {
            screen_.Write("\r\n" +
                          pc::Fill(pc::Tr("atmel stale hlasi BUSY na ADR:{1}, zapis prerusen!!"),
                                   HexText4(static_cast<std::uint16_t>(address))) +
                          "\a\r\n");
            board_.PowerDown();
            if (!board_.Halted()) {
                ReportAndWaitKey(Line(pc::Tr("Zapis nedokoncen, power_down")));
            }
            return false;
        }
        board_.BiosWait(kReadyPollMicros);
        board_.ReadStatusLines();
        if (board_.Halted()) {
            return false;
        }
    }
    return true;
}

void MenuItemOperations::MenuEraseChip() {
    screens_.ClearFullScreen();
    BoardLines& l = board_.Lines();
    l.SupplyOff();
    l.P1Release = 1;
    l.RstOff();
    l.Xtal = 0;
    if (!Send()) {
        return;
    }
    screen_.Write(Line(pc::Tr("chip_erase atmela")));
    l.SupplyOn();
    if (!Send()) {
        return;
    }
    board_.BiosWait(20000);
    l.RstAt5V();
    l.Prog = 1;
    if (!Send() || !SetMode(1, 0, 0, 0)) {
        return;
    }
    ErasePulse();
    if (board_.Halted()) {
        return;
    }
    screen_.Write(Line(pc::Tr("konec erase, power_down")));
    board_.PowerDown();
    if (board_.Halted()) {
        return;
    }
    screen_.Write("\r\n" + Line(pc::Tr("Press the key to continue ")));
    screen_.ReadKey();
}

void MenuItemOperations::MenuReadSignature() {
    screens_.ClearFullScreen();
    BoardLines& l = board_.Lines();
    if (!PowerUp(1)) {
        return;
    }
    l.RstAt5V();
    l.Prog = 1;
    if (!Send() || !SetMode(0, 0, 0, 0)) {
        return;
    }
    screen_.Write(Line(pc::Tr("Cteni signature bytu")));
    const std::optional<int> high = SelectAndReadNibble(1);
    if (!high) {
        return;
    }
    screen_.Write(pc::Fill(pc::Tr("Stav: {1}"), NibbleDigits()));
    const std::optional<int> low = SelectAndReadNibble(0);
    if (!low) {
        return;
    }
    screen_.Write(NibbleDigits() + "\r\n");
    const auto signature = static_cast<std::uint8_t>(*high << 4 | *low);
    screen_.Write(Line(pc::Tr("Power down")));
    board_.PowerDown();
    if (board_.Halted()) {
        return;
    }
    screens_.ClearFullScreen();
    screen_.Write(Line(pc::Fill(pc::Tr("Precteny signature byte={1} hexa,  {2} bin"),
                                HexText4(signature), BinText8(signature))));
    screen_.Write(Line(pc::Tr("Stisknete klavesu pro navrat do menu")));
    WaitForKeyOrDebugPause();
}

void MenuItemOperations::MenuLockBits() {
    screens_.ClearFullScreen();
    // A lock bit is for good: only keys pressed with the choice, and then the confirmation, on
    // the screen answer them. Each is dropped before its question shows.
    screen_.DiscardTypedKeys();
    screen_.Write(Line(pc::Tr("1-  LB1=P   LB2=U     Dalsi programovani cipu zakazano")));
    screen_.Write(Line(pc::Tr("2-  LB1=P   LB2=P     Progr. i verify je zakazano")));
    const char choice = screens_.AskChoice();
    if (choice == 'x' || board_.Halted()) {
        return;
    }
    const int lockBit1 = choice == '1' ? 1 : 0; // anything else programs lock bit 2
    screen_.DiscardTypedKeys();
    screen_.Write(std::string("LB1=1   LB2=") + static_cast<char>('0' + lockBit1) + "\r\n");
    screen_.Write(Line(pc::Tr("Pro pokracovani potvrd postup klavesou")) + "\r\n");
    WaitForKeyOrDebugPause();
    // A lock bit cannot be taken back but by an erase: input that has ended (its Esc at the
    // choice would read as lock bit 2) confirms nothing.
    if (screen_.InputEnded() || board_.Halted()) {
        return;
    }
    BoardLines& l = board_.Lines();
    if (!PowerUp(1)) {
        return;
    }
    l.RstAt5V();
    if (!Send()) {
        return;
    }
    l.Prog = 1;
    if (!Send() || !SetMode(1, 1, lockBit1, lockBit1) || !LockBitPulse()) {
        return;
    }
    // The lock bit's write cycle ends within these 20 ms, before the power-down.
    board_.BiosWait(20000);
    screen_.Write(Line(pc::Tr("power_down")));
    board_.PowerDown();
    board_.DebugPause();
}

bool MenuItemOperations::LockBitPulse() {
    // Displayed transfers, timed as the write pulse is: 12 V set up, the pulse, 12 V held; at
    // real-time priority unless the debug stops wait for the user in between.
    std::optional<BoardAccess::TimedPulseSection> section;
    if (!board_.DebugMode()) {
        section.emplace(board_);
    }
    BoardLines& l = board_.Lines();
    l.RstAt12V();
    if (!Send()) {
        return false;
    }
    board_.Timer().SpinFor(kWritePulseMicros[0]);
    l.Prog = 0;
    if (!Send()) {
        return false;
    }
    board_.Timer().SpinFor(kWritePulseMicros[1]);
    l.Prog = 1;
    if (!Send()) {
        return false;
    }
    board_.Timer().SpinFor(kWritePulseMicros[2] + kSlowProgMicros);
    l.RstAt5V();
    return Send();
}

bool MenuItemOperations::LoadImage() {
    const ImageFileRead read = ReadImageFile(state_.BurnFileName, ImageBuffer);
    if (read.read.Failed()) {
        ReportAndWaitKey(
            pc::Fill(pc::Tr("soubor {1} nelze otevrit ani precist, nic nebylo naprogramovano!!"),
                     state_.BurnFileName) +
            "\a\r\n");
        return false;
    }
    if (read.size > std::uintmax_t{kChipSize}) {
        screen_.Write(
            Line(pc::Fill(pc::Tr("soubor ma {1} bajtu, do atmela jde jen prvnich {2} bajtu"),
                          read.size, kChipSize)));
    }
    screen_.Write(Line(pc::Tr("Nacteno z disku")));
    board_.DebugPause();
    return !board_.Halted();
}

bool MenuItemOperations::SaveImage() {
    screen_.ClrScr();
    if (WriteImageFile(state_.DumpFileName, ImageBuffer).Failed()) {
        ReportAndWaitKey(
            pc::Fill(pc::Tr("soubor {1} nelze vytvorit ani zapsat, obsah atmela nebyl ulozen!!"),
                     state_.DumpFileName) +
            "\a\r\n");
        return false;
    }
    screen_.Write(Line(pc::Tr("Zapsano na disk")));
    board_.DebugPause();
    return !board_.Halted();
}

template <typename Between> void MenuItemOperations::PulseSequence(Between between) {
    BoardLines& l = board_.Lines();
    // Value 1: 12 V on RST with PROG high; 2: PROG low; 3: PROG high; 4: RST back to 5 V.
    l.RstAt12V();
    const std::uint8_t value1 = l.ControlRegister();
    l.Prog = 0;
    const std::uint8_t value2 = l.ControlRegister();
    l.Prog = 1;
    const std::uint8_t value3 = l.ControlRegister();
    l.RstAt5V();
    const std::uint8_t value4 = l.ControlRegister();
    const std::uint8_t values[4] = {value1, value2, value3, value4};
    // A debug stop in between may halt the operations: nothing more is written then.
    for (int step = 0; step < 4 && !board_.Halted(); ++step) {
        board_.WriteControlRegister(values[step]);
        between(step + 1);
    }
}

void MenuItemOperations::TimedPulse(std::uint32_t setupMicros, std::uint32_t widthMicros,
                                    std::uint32_t holdMicros) {
    LoopTimer& timer = board_.Timer();
    // The loop counts are worked out before the first write, so that nothing but the waits
    // lies between the four writes.
    const std::uint32_t micros[3] = {setupMicros, widthMicros, holdMicros};
    const LoopCount loops[3] = {timer.MicrosToLoops(setupMicros), timer.MicrosToLoops(widthMicros),
                                timer.MicrosToLoops(holdMicros)};
    const BoardAccess::TimedPulseSection section(board_);
    PulseSequence([&](int step) {
        if (step <= 3) {
            timer.TimedWait(loops[step - 1], micros[step - 1]);
        }
        if (step == 3) {
            timer.SpinFor(kSlowProgMicros);
        }
    });
}

void MenuItemOperations::WritePulse() {
    TimedPulse(kWritePulseMicros[0], kWritePulseMicros[1], kWritePulseMicros[2]);
}

void MenuItemOperations::ErasePulse() {
    TimedPulse(10, 10000, 10000);
}

void MenuItemOperations::SteppedWritePulse() {
    if (!board_.DebugMode()) {
        // Nothing stops it: its four writes are timed as the write pulse's, without marks.
        const BoardAccess::TimedPulseSection section(board_);
        PulseSequence([&](int step) {
            if (step <= 3) {
                board_.Timer().SpinFor(kWritePulseMicros[step - 1] +
                                       (step == 3 ? kSlowProgMicros : 0));
            }
        });
        return;
    }
    // Each stop before a step of the 12 V pulse is answered only by a key pressed at it
    // (dropped before its "Klabni keybu" shows).
    PulseSequence([&](int) {
        if (board_.DebugMode()) {
            screen_.DiscardTypedKeys();
        }
        board_.DebugPause();
    });
}

} // namespace menuprog
