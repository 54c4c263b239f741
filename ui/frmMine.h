#pragma once
// The main window: the field, the top panel, the menu, the timer and their handlers. The
// handlers set a few variables of the game record and call the game's procedures.

#include <array>
#include <cstdint>
#include <memory>

#include "core/main_window.h"
#include "platform/controls.h"

namespace forms {

class frmMine {
public:
    // Creates the window and its controls and runs Form_Load; the window is not shown yet.
    frmMine();
    ~frmMine();
    frmMine(const frmMine&) = delete;
    frmMine& operator=(const frmMine&) = delete;

    void Show();

    // Writes the best times once, unless an ending already did: for a process that is ended
    // under the window, past its handlers.
    void SaveRecordsOnce();

    platform::Form& Form() { return *form_; }
    MainWindowControls& Controls() { return c_; }

    // The menu, in display order.
    platform::MenuItem* mnuGame = nullptr;
    platform::MenuItem* mnuGameNew = nullptr;
    platform::MenuItem* mnuGameSperator1 = nullptr;
    platform::MenuItem* mnuGameLevel1 = nullptr;
    platform::MenuItem* mnuGameLevel2 = nullptr;
    platform::MenuItem* mnuGameLevel3 = nullptr;
    platform::MenuItem* mnuGameLevelNew = nullptr;
    platform::MenuItem* mnuGameSperator2 = nullptr;
    platform::MenuItem* mnuGameExit = nullptr;
    platform::MenuItem* mnuWinners = nullptr;
    platform::MenuItem* mnuHelp = nullptr;
    platform::MenuItem* mnuHelpAbout = nullptr;

private:
    void BuildMenu();
    void ConnectHandlers();

    void Form_Load();
    void Form_Unload();
    void mnuGameNew_Click();
    void mnuGameLevel_Click(std::int16_t level);
    void mnuGameLevelNew_Click();
    void mnuGameExit_Click();
    void mnuWinners_Click();
    void mnuHelpAbout_Click();
    void imgControl_Click();
    void tmrTime_Timer();
    void picGame_MouseDown(std::int16_t Button, std::int16_t Shift, float X, float Y);
    void picGame_MouseUp(std::int16_t Button, std::int16_t Shift, float X, float Y);

    // Every new-game command comes through here, so a release never acts on a press made
    // before the game began.
    void StartNewGame();
    // Saves the best times and ends the program, once, whichever way the player leaves.
    void SaveAndEnd();
    // Checks the level item of `level` (1..4) and clears the other three.
    void CheckLevelItem(std::int16_t level);

    std::unique_ptr<platform::Form> form_;
    MainWindowControls c_;

    std::int16_t intCellX = 0;
    std::int16_t intCellY = 0;
    // Per button (left, right, middle): its last press was accepted in the current game.
    std::array<bool, 3> blnPressAccepted{};
    bool blnEnding = false;
    bool blnSaved = false;
};

}  // namespace forms
