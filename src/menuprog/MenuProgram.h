#pragma once
// The menu programmer as a whole: start-up (notice, port reset, switch-on prompt, calibration,
// file names), the numbered main menu with its key dispatch, the port cycle, and the end.
#include "menuprog/BoardAccess.h"
#include "menuprog/IoFailure.h"
#include "menuprog/MenuItemOperations.h"
#include "menuprog/MenuState.h"
#include "menuprog/Screens.h"
#include "pc/clock/Clock.h"
#include "pc/crt/Crt.h"
#include "pc/ports/PortBus.h"

#include <functional>
#include <string>
#include <vector>

namespace menuprog {

class MenuProgram {
public:
    // boardNote gives, for the selected port, a text shown with the menu when it is not
    // empty: a board that is not real hardware must not pass for it, and a port that could
    // not be opened says so.
    MenuProgram(pc::Crt& screen, pc::PortBus& ports, pc::Clock& clock,
                std::function<int()> pendingSignal = {},
                std::function<std::string(std::uint16_t portBase)> boardNote = {});
    ~MenuProgram();
    MenuProgram(const MenuProgram&) = delete;
    MenuProgram& operator=(const MenuProgram&) = delete;

    // The whole run; args are the command-line arguments after the program name. Returns the
    // exit code.
    int Run(const std::vector<std::string>& args);
    // Why the run ended early (a run-time error or a signal), for standard error once the
    // terminal is back; empty after a normal end.
    const std::string& FailureReport() const { return failureReport_; }
    // True when the run ended by Esc at a debug stop (the board lines are to stay as they are).
    bool EndedAtDebugStop() const { return endedAtDebugStop_; }

    void StartUp(const std::vector<std::string>& args);
    void MainMenu();
    void NextPort();
    // Draws the menu once; the cursor ends at the start of the bottom row.
    void DrawMenu();
    // Runs the item of a menu key; false for the keys that leave the menu, and when the
    // operations are halted (the program ends).
    bool Dispatch(char key);

    MenuState& State() { return state_; }
    BoardAccess& Board() { return board_; }
    MenuItemOperations& Operations() { return operations_; }

private:
    bool RunItem(char key);
    void ClearUnlessHalted();
    // After a port gave out under an item: its cause on the item's screen, until a key, then
    // back to the menu (false when the program is to end meanwhile).
    bool BackAfterPortFailure();
    void ShowPortFailure(const std::string& reason);
    // The exit code, the report and the signal's power-down for why the run ended.
    int EndOfRun();
    // A screen that cannot be written halts the operations with a run-time error.
    void CheckScreen();
    void HaltForIoFailure(const IoFailure& failure);
    void Leave();

    pc::Crt& screen_;
    pc::Clock& clock_;
    std::function<std::string(std::uint16_t)> boardNote_;
    MenuState state_;
    BoardAccess board_;
    Screens screens_;
    MenuItemOperations operations_;
    std::string failureReport_;
    bool endedAtDebugStop_ = false;
};

} // namespace menuprog
