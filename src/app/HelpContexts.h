#pragma once
// Every help context cipovar sets: each is the number of a topic of CIPOVAR.HLP. The program
// sets contexts only through these names, and the help file is checked against kHelpContexts,
// so a context added here without a topic fails the tests.
#include <array>
#include <cstdint>

namespace app::hc {

inline constexpr std::uint16_t Index = 1;

// Menus and their items (the status line shows a hint for each).
inline constexpr std::uint16_t MenuFile = 5;
inline constexpr std::uint16_t MenuData = 6;
inline constexpr std::uint16_t MenuConfig = 7;
inline constexpr std::uint16_t MenuHelp = 8;
inline constexpr std::uint16_t Open = 9;
inline constexpr std::uint16_t Save = 10;
inline constexpr std::uint16_t SaveAs = 11;
inline constexpr std::uint16_t About = 12;
inline constexpr std::uint16_t Quit = 13;
inline constexpr std::uint16_t ShowMemory = 14;
inline constexpr std::uint16_t Reinit = 15;
inline constexpr std::uint16_t TestConnection = 16;
inline constexpr std::uint16_t ReadChip = 17;
inline constexpr std::uint16_t ProgramChip = 18;
inline constexpr std::uint16_t VerifyChip = 19;
inline constexpr std::uint16_t LockBits = 20;
inline constexpr std::uint16_t ProtectWrite = 21;
inline constexpr std::uint16_t ProtectAll = 22;
inline constexpr std::uint16_t ReadSignature = 23;
inline constexpr std::uint16_t EraseChip = 24;
inline constexpr std::uint16_t ProgSettings = 25;
inline constexpr std::uint16_t ScreenMode = 26;
inline constexpr std::uint16_t Colors = 27;
inline constexpr std::uint16_t SaveSettings = 28;

// The port monitor and the start-up boxes.
inline constexpr std::uint16_t PortMonitor = 30;
inline constexpr std::uint16_t StepGoOn = 31;
inline constexpr std::uint16_t StepNoPrompts = 32;
inline constexpr std::uint16_t StepCancel = 33;
inline constexpr std::uint16_t SwitchOn = 34;
inline constexpr std::uint16_t InsertChip = 35;
inline constexpr std::uint16_t NoChipFound = 36;

// Boxes of the settings save, the file commands and the chip commands.
inline constexpr std::uint16_t SettingsSaveFailed = 37;
inline constexpr std::uint16_t SettingsSaved = 38;
inline constexpr std::uint16_t FileOpened = 39;
inline constexpr std::uint16_t MemoryEmpty = 40;
inline constexpr std::uint16_t FileSaveFailed = 41;
inline constexpr std::uint16_t ConfirmChip = 42;
inline constexpr std::uint16_t NoChip = 43;
inline constexpr std::uint16_t WrongChip = 44;
inline constexpr std::uint16_t NotBlank = 45;
inline constexpr std::uint16_t ProgramVerifyFailed = 46;
inline constexpr std::uint16_t ProgramDone = 47;
inline constexpr std::uint16_t VerifyDiffers = 48;
inline constexpr std::uint16_t VerifyEqual = 49;
inline constexpr std::uint16_t EraseDone = 50;
inline constexpr std::uint16_t EraseFailed = 51;
inline constexpr std::uint16_t EraseAskAgain = 52;
inline constexpr std::uint16_t EraseGaveUp = 53;
inline constexpr std::uint16_t BoardAnswers = 54;
inline constexpr std::uint16_t BoardMissing = 55;
// The port of the board could not be opened or claimed, or stopped answering.
inline constexpr std::uint16_t PortFailed = 101;
// A written byte never reported ready.
inline constexpr std::uint16_t ChipNotReady = 84;
// The user cancelled an operation at a step prompt; the command ended there.
inline constexpr std::uint16_t StepCancelled = 90;
// The boxes of the HEX commands, of a binary file longer than the chip and of data left above
// a chip made smaller.
inline constexpr std::uint16_t HexOpenFailed = 91;
inline constexpr std::uint16_t HexSaveFailed = 92;
inline constexpr std::uint16_t FileCut = 93;
inline constexpr std::uint16_t DataAboveChip = 94;
// The chip in the socket is larger than the chip size set: a write fills only its first part.
inline constexpr std::uint16_t ChipLargerThanSet = 100;

// The notice rows' box: what the simulated board and the port notes mean.
inline constexpr std::uint16_t SimulatedBoard = 85;
// The settings dialog's controls, its buttons and its error box.
inline constexpr std::uint16_t OptionBoxes = 56;
inline constexpr std::uint16_t FastModeBox = 89;
inline constexpr std::uint16_t ChipCountLine = 61;
inline constexpr std::uint16_t StepModeButtons = 62;
inline constexpr std::uint16_t ErasePolicyButtons = 65;
inline constexpr std::uint16_t EraseCountLine = 68;
inline constexpr std::uint16_t SignatureCheckButtons = 69;
inline constexpr std::uint16_t SignatureLine = 72;
inline constexpr std::uint16_t PortButtons = 73;
inline constexpr std::uint16_t SettingsOk = 76;
inline constexpr std::uint16_t SettingsCancel = 77;
inline constexpr std::uint16_t ChipSizeButtons = 78;
inline constexpr std::uint16_t CustomSizeLine = 81;
inline constexpr std::uint16_t SettingsError = 82;

inline constexpr std::uint16_t QuitBox = 83;

// Topics no place of the windowed program sets, reached from the index: what happens outside
// its windows.
inline constexpr std::uint16_t PortTrace = 86;
inline constexpr std::uint16_t LineMode = 87;
inline constexpr std::uint16_t CommandLine = 88;
inline constexpr std::array kIndexTopics{PortTrace, LineMode, CommandLine};
// Every context above (the index topics aside), for the check of the help file.
inline constexpr std::array kHelpContexts{
    Index,
    MenuFile,
    MenuData,
    MenuConfig,
    MenuHelp,
    Open,
    Save,
    SaveAs,
    About,
    Quit,
    ShowMemory,
    Reinit,
    TestConnection,
    ReadChip,
    ProgramChip,
    VerifyChip,
    LockBits,
    ProtectWrite,
    ProtectAll,
    ReadSignature,
    EraseChip,
    ProgSettings,
    ScreenMode,
    Colors,
    SaveSettings,
    PortMonitor,
    StepGoOn,
    StepNoPrompts,
    StepCancel,
    SwitchOn,
    InsertChip,
    NoChipFound,
    SettingsSaveFailed,
    SettingsSaved,
    FileOpened,
    MemoryEmpty,
    FileSaveFailed,
    ConfirmChip,
    NoChip,
    WrongChip,
    NotBlank,
    ProgramVerifyFailed,
    ProgramDone,
    VerifyDiffers,
    VerifyEqual,
    EraseDone,
    EraseFailed,
    EraseAskAgain,
    EraseGaveUp,
    BoardAnswers,
    BoardMissing,
    OptionBoxes,
    FastModeBox,
    ChipCountLine,
    StepModeButtons,
    ErasePolicyButtons,
    EraseCountLine,
    SignatureCheckButtons,
    SignatureLine,
    PortButtons,
    SettingsOk,
    SettingsCancel,
    ChipSizeButtons,
    CustomSizeLine,
    SettingsError,
    QuitBox,
    ChipNotReady,
    SimulatedBoard,
    StepCancelled,
    HexOpenFailed,
    HexSaveFailed,
    FileCut,
    DataAboveChip,
    ChipLargerThanSet,
    PortFailed,
};

} // namespace app::hc
