#pragma once
// The handlers of the Data menu's chip commands (110 to 118): each decides the order of the
// chip operations, the checks made before a chip is touched and every message box the user
// sees, and sets the application's help context to the box's topic before each box. A handler
// ends without a box when an operation was stopped because the program is being ended, and
// with one box saying so when the user cancelled an operation at a step prompt: nothing after
// the cancel is done, and nothing it did not finish is reported.
#include "app/SplashCountdown.h"
#include "app/console/ChipSequences.h"
#include "board/ChipOperations.h"
#include "data/ProgSettings.h"
#include "data/WorkData.h"
#include "tv/Application.h"
#include "tv/MessageBox.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class ChipCommands {
public:
    ChipCommands(tv::Application& app, board::ChipOperations& ops, data::ProgSettings& settings,
                 data::WorkData& work, SplashCountdown& splash);

    // Runs the handler of commands 110..118; false for any other command.
    bool Handle(std::uint16_t command);

    // 110: the chip into the working memory, which is replaced without a question.
    void ReadChip();
    // 111: the working memory into one chip, or into ChipCount chips in a row, with the blank
    // check, the offer to erase, verify and lock bits as the options say.
    void ProgramChip();
    // 112: the chip against the working memory.
    void VerifyChip();
    // 113: erase, repeated by the EraseRepeat policy until the chip is blank.
    void EraseChip();
    // 114: lock bit 1 (no further programming).
    void ProtectWrite();
    // 115: lock bits 1 and 2 (no further programming or reading).
    void ProtectAll();
    // 116: the chip's signature in hexadecimal and binary.
    void ShowSignature();
    // The box of a signature read: in hexadecimal and binary, then the chip it names and
    // whether its size disagrees with the size set.
    void SignatureBox(std::uint16_t signature);
    // The box of a port that cannot be used (it could not be opened or claimed, or stopped
    // answering): the failure as the port named it, with its own help topic.
    void PortFailedBox();
    // 117: whether the board answers on the port chosen.
    void TestConnection();
    // 118: the board put back into its idle state once the user has switched it on, then the
    // connection test.
    void Reinit();

private:
    // A box of `lines`, each centred, with the application's help context set to `context`.
    std::uint16_t Box(std::uint16_t context, tv::BoxKind kind,
                      std::initializer_list<std::string_view> lines, unsigned buttons);
    std::uint16_t Box(std::uint16_t context, tv::BoxKind kind,
                      const std::vector<std::string>& lines, unsigned buttons);
    // The question whether a chip sits in the socket (`text`, or the plain question when it is
    // empty); false when the user cancelled.
    bool ConfirmPresence(std::string_view text = {},
                         unsigned buttons = tv::BoxButton::OK | tv::BoxButton::Cancel);
    // The signature check the settings ask for; false when it failed (after its box, whose
    // second line is `skipped`) or the program is being ended.
    bool SignatureAccepted(std::string_view skipped);
    // Steps of the program command for the chip in the socket, from the signature check to the
    // lock bits; false when the command ends here (the program is being ended, or the user
    // cancelled the write to a larger chip).
    bool ProgramOneChip();
    // Before the first write of a program command to a chip larger than the size set: a warning
    // that only its first part is written; false when the user cancels the command.
    bool PartialWriteAccepted();
    // Lock bit 1 when `writing`, then lock bit 2 when `reading`; false when the program is
    // being ended.
    bool Lock(bool writing, bool reading);
    // The last chip operation stopped early: the program is being ended, an access to the
    // port failed or the user cancelled at a step prompt (the last two noted for the box that
    // ends the command).
    bool Stopped();

    tv::Application& app_;
    board::ChipOperations& ops_;
    data::ProgSettings& settings_;
    data::WorkData& work_;
    SplashCountdown& splash_;
    bool portFailed_ = false;
    bool cancelled_ = false;
    bool partialWriteWarned_ = false; // once in a program command
};

} // namespace app
