#include "core/levels.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"

namespace mdlFunctions {

namespace {

void ShowWinMessage() { platform::Sys().MsgBox("Вы выиграли!", "Вермо"); }

}  // namespace

void GameLost(std::int16_t column, std::int16_t row) {
    blnPlaying = false;
    MainWindowControls& w = frmMine();
    w.tmrTime->SetEnabled(false);
    w.imgControl->SetPicture(w.imgNotSmile->GetPicture());

    platform::PictureBox& field = *w.picGame;
    const platform::Picture mine = w.imgMine->GetPicture();
    const platform::Picture wrong = w.imgWrongMine->GetPicture();
    const platform::Picture flag = w.imgFlag->GetPicture();
    for (int i = 1; i <= intWidth; ++i) {
        for (int j = 1; j <= intHeight; ++j) {
            std::int16_t& state = arrCells(i, j);
            const bool holdsMine = arrMines(i, j) == 1;
            if (holdsMine && state != CELL_FLAG) state = CELL_MINE;
            if (state == CELL_FLAG && !holdsMine) state = CELL_WRONG_FLAG;
            if (state == CELL_MINE)
                field.PaintPicture(mine, CellCorner(i), CellCorner(j));
            else if (state == CELL_WRONG_FLAG)
                field.PaintPicture(wrong, CellCorner(i), CellCorner(j));
            else if (state == CELL_FLAG)
                field.PaintPicture(flag, CellCorner(i), CellCorner(j));
        }
    }
    field.PaintPicture(w.imgBlown->GetPicture(), CellCorner(column), CellCorner(row));
    TellBlown(column, row);
    TellCellsChanged(1, 1, intWidth, intHeight);
    DescribeGame();
    AnnounceLoss();
}

void GameFinished() {
    blnPlaying = false;
    frmMine().tmrTime->SetEnabled(false);
    DescribeGame();

    if (intLevel == LEVEL_CUSTOM) {
        ShowWinMessage();
        return;
    }
    // A best time of 0 or below is no best time yet, so a fresh install can record one; a win
    // at 0 seconds is never a best time.
    std::int16_t& best = arrRecords(intLevel);
    if (intTime > 0 && (best <= 0 || intTime < best)) {
        best = intTime;
        // On the disk before the message opens: a crash, a kill or a power cut from now on
        // cannot take the new time.
        SaveRecords();
        ShowWinMessage();
    }
}

}  // namespace mdlFunctions
