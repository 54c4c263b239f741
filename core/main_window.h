#pragma once
// The controls of the main window that the game's procedures use: the field, the top panel
// with its displays and face button, the timer, and the hidden holders of the pictures.

#include <array>

#include "platform/controls.h"

struct MainWindowControls {
    platform::Form* form = nullptr;

    platform::PictureBox* picGame = nullptr;
    platform::PictureBox* Picture1 = nullptr;
    platform::PictureBox* picMines = nullptr;
    platform::PictureBox* picTimer = nullptr;
    platform::Image* imgControl = nullptr;
    platform::Timer* tmrTime = nullptr;

    // Hidden holders.
    platform::PictureBox* picNull = nullptr;
    std::array<platform::PictureBox*, 8> picNumber{};
    platform::Image* imgNullMine = nullptr;
    std::array<platform::Image*, 10> imgText{};
    platform::Image* imgNotSmile = nullptr;
    platform::Image* imgSmile = nullptr;
    platform::Image* imgMine = nullptr;
    platform::Image* imgBlown = nullptr;
    platform::Image* imgFlag = nullptr;
    platform::Image* imgPressed = nullptr;
    platform::Image* imgWrongMine = nullptr;
};

// Creates the main window's controls on `form` at their designed places, the holders hidden
// and given their pictures. frmMine adds the menu and the handlers.
MainWindowControls BuildMainWindowControls(platform::Form& form);
