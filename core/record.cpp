/*
 * Keeps the pointer through which the game's procedures reach the window's controls, and resets,
 * scans and formats values of the game record. BindMainWindow must run before the first frmMine
 * call.
 */
#include <cassert>

#include "core/mdlFunctions.h"

namespace mdlFunctions {

namespace {
MainWindowControls* boundWindow = nullptr;
}

MainWindowControls& frmMine() {
    assert(boundWindow != nullptr && "the main window's controls are not bound");
    return *boundWindow;
}

void BindMainWindow(MainWindowControls* controls) { boundWindow = controls; }

void ResetRecord() {
    arrMines = Grid<std::int16_t>();
    arrCells = Grid<std::int16_t>();
    intLevel = 0;
    intWidth = 0;
    intHeight = 0;
    intMines = 0;
    intNewWidth = 0;
    intNewHeight = 0;
    intNewMines = 0;
    intTime = 0;
    intMinesLeft = 0;
    blnPlaying = false;
    arrRecords = RecordArray();
}

bool AnyCellClosed() {
    // Before the first game both sides are 0, so neither loop runs and the answer is false.
    for (int i = 1; i <= intWidth; ++i)
        for (int j = 1; j <= intHeight; ++j)
            if (arrCells(i, j) == CELL_CLOSED) return true;
    return false;
}

std::string DecimalText(std::int16_t value) { return std::to_string(value); }

}  // namespace mdlFunctions
