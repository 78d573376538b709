#pragma once
// The programmer settings record: eleven 16-bit words, stored whole in cipovar.cfg.
#include <cstdint>

namespace data {

struct ProgSettings {
    std::uint16_t ProgOptions = 0;       // bit 0 blank check, 1 verify, 2/3 lock, 4 multi, 5 fast
    std::uint16_t ChipCount = 0;         // chips in one multi-programming run
    std::uint16_t StepMode = 0;          // kStepMode...
    std::uint16_t EraseRepeat = 0;       // kEraseRepeat...
    std::uint16_t EraseRepeatMax = 0;    // erase attempts under kEraseRepeatUpToMax
    std::uint16_t SignatureCheck = 0;    // kSignatureCheck...
    std::uint16_t ExpectedSignature = 0; // signature required by kSignatureCheckEqual
    std::uint16_t PortIndex = 0;         // 0 LPT1, 1 LPT2, 2 LPT3
    std::uint16_t LastAddress = 0;       // chip size in bytes minus one
    std::uint16_t VideoMode = 0;         // screen-mode word, kVideo...
    std::uint16_t ProgrammedCount = 0;   // chips begun in the multi-programming run under way
};

inline constexpr std::uint16_t kOptBlankCheck = 0x01;
inline constexpr std::uint16_t kOptVerify = 0x02;
inline constexpr std::uint16_t kOptProtectRead = 0x04;
inline constexpr std::uint16_t kOptProtectWrite = 0x08;
inline constexpr std::uint16_t kOptMultiProgram = 0x10;
// The chip operations paced by the chip's datasheet instead of the fixed waits of the
// programmer's own protocol. Opt-in; step mode, which walks the protocol's own transfers,
// wins over it.
inline constexpr std::uint16_t kOptFastMode = 0x20;

// StepMode
inline constexpr std::uint16_t kStepModeNone = 0;
inline constexpr std::uint16_t kStepModeSafe = 1; // RST stays at 5 V: the chip is not changed
inline constexpr std::uint16_t kStepModeFull = 2; // stepping with the pulses at 12 V

// The fast mode asked for, and in force: step mode wins over it.
inline bool FastModeAsked(const ProgSettings& s) {
    return (s.ProgOptions & kOptFastMode) != 0;
}
inline bool FastModeInForce(const ProgSettings& s) {
    return FastModeAsked(s) && s.StepMode == kStepModeNone;
}

// EraseRepeat
inline constexpr std::uint16_t kEraseRepeatNever = 0;
inline constexpr std::uint16_t kEraseRepeatAsk = 1;
inline constexpr std::uint16_t kEraseRepeatUpToMax = 2; // EraseRepeatMax attempts at most

// SignatureCheck
inline constexpr std::uint16_t kSignatureCheckNone = 0;
inline constexpr std::uint16_t kSignatureCheckPresence = 1; // neither 0x0000 nor 0xFFFF
inline constexpr std::uint16_t kSignatureCheckEqual = 2;    // equal to ExpectedSignature

// VideoMode: the text mode in the low byte, and the 8x8 font (43 or 50 lines) in bit 8.
inline constexpr std::uint16_t kVideoBW80 = 0x0002;
inline constexpr std::uint16_t kVideoCO80 = 0x0003;
inline constexpr std::uint16_t kVideoMono = 0x0007;
inline constexpr std::uint16_t kVideoFont8x8 = 0x0100;

} // namespace data
