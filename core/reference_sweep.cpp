/*
 * Opens a region by sweeping the shared game record: blnOpen marks cells to open, a marked cell
 * takes its mine count in arrCells, and a count of 0 marks its neighbours for opening too.
 * Painting waits until the states are final. The grids must match intWidth and intHeight, and the
 * window must be bound. Unlike OpenCells, it leaves intMinesLeft unchanged when a flag is taken
 * away.
 */
#include "core/reference_sweep.h"

#include "core/mdlFunctions.h"

namespace reference {

using namespace mdlFunctions;

void OpenCellsBySweeps(std::int16_t column, std::int16_t row) {
    Grid<std::uint8_t> blnOpen(intWidth, intHeight);
    // int, not the 16-bit product: the comparison runs on fields of up to 40 x 40 only, and the
    // reference must not be the thing that breaks.
    const int passes = intWidth * intHeight;
    blnOpen(column, row) = 1;
    // A pass that marks no new cell changes nothing afterwards, so one pass per cell is enough: 81
    // on a 9 x 9 field.
    for (int pass = 1; pass <= passes; ++pass) {
        for (int i = 1; i <= intWidth; ++i) {
            for (int j = 1; j <= intHeight; ++j) {
                if (!blnOpen(i, j)) continue;
                std::int16_t c = 0;
                // The edge tests come first, because Grid asserts on an index outside the field.
                if (i != 1 && arrMines(i - 1, j) == 1) ++c;
                if (i != 1 && j != 1 && arrMines(i - 1, j - 1) == 1) ++c;
                if (j != 1 && arrMines(i, j - 1) == 1) ++c;
                if (i != intWidth && j != 1 && arrMines(i + 1, j - 1) == 1) ++c;
                if (i != intWidth && arrMines(i + 1, j) == 1) ++c;
                if (i != intWidth && j != intHeight && arrMines(i + 1, j + 1) == 1) ++c;
                if (j != intHeight && arrMines(i, j + 1) == 1) ++c;
                if (i != 1 && j != intHeight && arrMines(i - 1, j + 1) == 1) ++c;
                if (arrCells(i, j) != CELL_FLAG) arrCells(i, j) = c;
                // A stored 0 would read as CELL_CLOSED, so CELL_EMPTY replaces it, along with any
                // flag here; a flag on a numbered cell stays.
                if (c == 0) {
                    arrCells(i, j) = CELL_EMPTY;
                    const int around[8][2] = {{i - 1, j}, {i - 1, j - 1}, {i, j - 1}, {i + 1, j - 1},
                                              {i + 1, j}, {i + 1, j + 1}, {i, j + 1}, {i - 1, j + 1}};
                    for (const auto& p : around)
                        if (blnOpen.Contains(p[0], p[1])) blnOpen(p[0], p[1]) = 1;
                }
            }
        }
    }
    MainWindowControls& w = frmMine();
    for (int i = 1; i <= intWidth; ++i) {
        for (int j = 1; j <= intHeight; ++j) {
            if (!blnOpen(i, j)) continue;
            const std::int16_t s = arrCells(i, j);
            const platform::Picture picture = s >= 1 && s <= 8 ? w.picNumber[static_cast<std::size_t>(s - 1)]->GetPicture()
                                              : s == CELL_FLAG ? w.imgFlag->GetPicture()
                                                               : w.imgNullMine->GetPicture();
            w.picGame->PaintPicture(picture, static_cast<float>((i - 1) * 17), static_cast<float>((j - 1) * 17));
        }
    }
}

}  // namespace reference
