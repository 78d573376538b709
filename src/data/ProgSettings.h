#pragma once
// The programmer settings as the program uses them: named options, the step, erase and
// signature policies as enums, the numbers in their allowed ranges. cipovar.cfg holds them as
// eleven 16-bit words; the codec in Settings.h is the one place that reads and writes that form.
#include <cstdint>

namespace data {

// The options of programming (the check boxes of the settings dialog) and the fast mode.
struct ProgOptionSet {
    bool BlankCheck = false;   // blank-check the chip before programming
    bool Verify = false;       // verify the chip after programming
    bool ProtectRead = false;  // after a good write, lock the chip against reading
    bool ProtectWrite = false; // after a good write, lock the chip against further programming
    bool MultiProgram = false; // program ChipCount chips in one run
    // The chip operations paced by the chip's datasheet instead of the fixed waits of the
    // programmer's own protocol. Opt-in; step mode, which walks the protocol's own transfers,
    // wins over it.
    bool FastMode = false;
    friend bool operator==(const ProgOptionSet&, const ProgOptionSet&) = default;
};

enum class StepModeKind : std::uint16_t {
    None = 0, // no stepping
    Safe = 1, // RST stays at 5 V: the chip is not changed
    Full = 2, // stepping with the pulses at 12 V
};
inline constexpr StepModeKind kStepModeNone = StepModeKind::None;
inline constexpr StepModeKind kStepModeSafe = StepModeKind::Safe;
inline constexpr StepModeKind kStepModeFull = StepModeKind::Full;

// What the erase command does when the blank check after an erase fails.
enum class EraseRepeatPolicy : std::uint16_t {
    Never = 0,
    Ask = 1,
    UpToMax = 2, // EraseRepeatMax attempts at most, without asking
};
inline constexpr EraseRepeatPolicy kEraseRepeatNever = EraseRepeatPolicy::Never;
inline constexpr EraseRepeatPolicy kEraseRepeatAsk = EraseRepeatPolicy::Ask;
inline constexpr EraseRepeatPolicy kEraseRepeatUpToMax = EraseRepeatPolicy::UpToMax;

// The check made on the chip signature before a chip command.
enum class SignatureCheckPolicy : std::uint16_t {
    None = 0,
    Presence = 1, // neither 0x0000 nor 0xFFFF
    Equal = 2,    // equal to ExpectedSignature
};
inline constexpr SignatureCheckPolicy kSignatureCheckNone = SignatureCheckPolicy::None;
inline constexpr SignatureCheckPolicy kSignatureCheckPresence = SignatureCheckPolicy::Presence;
inline constexpr SignatureCheckPolicy kSignatureCheckEqual = SignatureCheckPolicy::Equal;

struct ProgSettings {
    ProgOptionSet ProgOptions;
    std::uint16_t ChipCount = 0; // chips in one multi-programming run, 1 to 32767
    StepModeKind StepMode = StepModeKind::None;
    EraseRepeatPolicy EraseRepeat = EraseRepeatPolicy::Never;
    std::uint16_t EraseRepeatMax = 0; // erase attempts under UpToMax, 1 to 9999
    SignatureCheckPolicy SignatureCheck = SignatureCheckPolicy::None;
    std::uint16_t ExpectedSignature = 0; // signature required by Equal, never 0
    std::uint16_t PortIndex = 0;         // 0 LPT1, 1 LPT2, 2 LPT3
    // The chip size in bytes minus one: 0x03FF, 0x07FF, 0x0FFF, 0x1FFF or 0x3FFF (1 to 16 KB).
    std::uint16_t LastAddress = 0;
    std::uint16_t VideoMode = 0;       // screen-mode word, kVideo...
    std::uint16_t ProgrammedCount = 0; // chips begun in the multi-programming run under way
    friend bool operator==(const ProgSettings&, const ProgSettings&) = default;
};

// Whether the fast mode paces the chip operations: decided here once for every layer (the
// operations' timing, the port monitor's information row, the line mode's first line).
enum class FastModeState {
    Off,              // not asked for
    InForce,          // asked for, and no step mode
    KeptOffByStepping // asked for, but step mode walks the protocol's own transfers
};
inline FastModeState FastModeOf(const ProgSettings& s) {
    if (!s.ProgOptions.FastMode) {
        return FastModeState::Off;
    }
    return s.StepMode == StepModeKind::None ? FastModeState::InForce
                                            : FastModeState::KeptOffByStepping;
}

// VideoMode: the text mode in the low byte, and the 8x8 font (43 or 50 lines) in bit 8.
inline constexpr std::uint16_t kVideoBW80 = 0x0002;
inline constexpr std::uint16_t kVideoCO80 = 0x0003;
inline constexpr std::uint16_t kVideoMono = 0x0007;
inline constexpr std::uint16_t kVideoFont8x8 = 0x0100;

} // namespace data
