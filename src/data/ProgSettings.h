#pragma once
// The programmer settings record: eleven 16-bit words, stored whole in cipovar.cfg.
#include <cstdint>

namespace data {

struct ProgSettings {
    std::uint16_t ProgOptions = 0;       // bit 0 blank check, 1 verify, 2/3 lock, 4 multi, 5 fast
    std::uint16_t ChipCount = 0;         // chips in one multi-programming run
    std::uint16_t StepMode = 0;          // 0 none, 1 safe, 2 full voltage
    std::uint16_t EraseRepeat = 0;       // 0 never, 1 ask, 2 up to EraseRepeatMax
    std::uint16_t EraseRepeatMax = 0;    // erase attempts under policy 2
    std::uint16_t SignatureCheck = 0;    // 0 none, 1 presence, 2 equal to ExpectedSignature
    std::uint16_t ExpectedSignature = 0; // signature required by policy 2
    std::uint16_t PortIndex = 0;         // 0 LPT1, 1 LPT2, 2 LPT3
    std::uint16_t LastAddress = 0;       // chip size in bytes minus one
    std::uint16_t VideoMode = 0;         // screen-mode word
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

inline bool FastModeAsked(const ProgSettings& s) {
    return (s.ProgOptions & kOptFastMode) != 0;
}
inline bool FastModeInForce(const ProgSettings& s) {
    return FastModeAsked(s) && s.StepMode == 0;
}

} // namespace data
