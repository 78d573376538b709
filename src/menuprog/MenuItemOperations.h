#pragma once
// The operations behind the menu items: read the chip into a file, program it from a file
// (timed or stepped pulse), erase it, show its first signature byte, program a lock bit. Each
// is a fixed sequence of displayed transfers and ends with the chip powered down; when the
// board's operations are halted (a signal, Esc at a debug stop, the port gave out), each step
// returns at once, with nothing more sent or shown.
#include "menuprog/BoardAccess.h"
#include "menuprog/ImageFile.h"
#include "menuprog/MenuState.h"
#include "menuprog/Screens.h"
#include "pc/crt/Crt.h"

#include <array>
#include <cstdint>
#include <optional>

namespace menuprog {

// A byte write reports ready within 2 ms; five times that and the chip is taken as hung.
inline constexpr std::uint32_t kReadyTimeoutMicros = 10000;
inline constexpr std::uint16_t kReadyPollMicros = 100;

class MenuItemOperations {
public:
    MenuItemOperations(BoardAccess& board, Screens& screens, MenuState& state, pc::Crt& screen)
        : board_(board), screens_(screens), state_(state), screen_(screen) {
        ImageBuffer.fill(0xFF);
    }

    void MenuReadChip();
    void MenuWriteChip();
    void MenuTestWrite();
    void MenuEraseChip();
    void MenuReadSignature();
    void MenuLockBits();

    // Fills ImageBuffer from BurnFileName; false (and said so) when the file cannot be read,
    // and when the operations were halted meanwhile.
    bool LoadImage();
    // Writes the first 2048 bytes of ImageBuffer to DumpFileName; false (and said so) when
    // the file cannot be written, and when the operations were halted meanwhile.
    bool SaveImage();
    void WritePulse();
    void ErasePulse();
    void SteppedWritePulse();

    ChipImage ImageBuffer{};

private:
    enum class Pulse { Timed, Stepped };
    // The steps below give false (or nothing) when the operations were halted under them.
    bool Send();
    void WriteFromFile(Pulse pulse);
    // One byte written, waited for and read back, and the address moved on.
    bool WriteAndVerifyByte(int address, Pulse pulse);
    // Polls the chip's ready line after a byte, bounded; a chip still busy is powered down.
    bool WaitUntilReady(int address);
    bool ReadEveryAddress();
    bool LockBitPulse();
    bool PowerUp(int p1Release);
    bool SetMode(int p33, int p34, int p35, int p37);
    // Sends the four control values of a pulse, calling between(k) after value k (1-3) and
    // after(4) after the last.
    template <typename Between> void PulseSequence(Between between);
    // The four writes with 12 V set up, PROG held low and 12 V held for the given times.
    void TimedPulse(std::uint32_t setupMicros, std::uint32_t widthMicros, std::uint32_t holdMicros);
    // NibbleSelect sent, 200 us for the lines to settle, then the status lines read: the half
    // of the byte the select chose.
    std::optional<int> SelectAndReadNibble(int nibbleSelect);
    // A positive pulse on XTAL1, which moves the chip's address counter on.
    bool NextAddress();
    std::string NibbleDigits() const;
    void WaitForKeyOrDebugPause();
    void ReportAndWaitKey(const std::string& line);

    BoardAccess& board_;
    Screens& screens_;
    MenuState& state_;
    pc::Crt& screen_;
};

} // namespace menuprog
