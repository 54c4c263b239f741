#include <algorithm>
#include <cmath>

#include "core/levels.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"

namespace mdlFunctions {

namespace {

// floor(r * count) + 1 for r in [0, 1), formed in double. The largest r below 1 can round the
// product up to count itself, so the result is held to count.
std::int16_t DrawIndex(double r, std::int16_t count) {
    const double drawn = std::floor(r * static_cast<double>(count)) + 1.0;
    return static_cast<std::int16_t>(std::min(drawn, static_cast<double>(count)));
}

}  // namespace

void NewGame() {
    if (intLevel == LEVEL_CUSTOM) {
        intWidth = intNewWidth;
        intHeight = intNewHeight;
        intMines = intNewMines;
    } else {
        const LevelField& level = PRESET_LEVELS.at(static_cast<std::size_t>(intLevel - 1));
        intWidth = level.width;
        intHeight = level.height;
        intMines = level.mines;
    }

    arrMines = Grid<std::int16_t>(intWidth, intHeight);
    arrCells = Grid<std::int16_t>(intWidth, intHeight);

    platform::System& sys = platform::Sys();
    sys.Randomize();
    const std::int16_t n = intMines;
    // An int counter: a 16-bit one would wrap after the 32767th mine instead of ending.
    for (int k = 1; k <= n; ++k) {
        for (;;) {
            // Column first, then row; both again when the cell is taken.
            const std::int16_t x = DrawIndex(sys.Rnd(), intWidth);
            const std::int16_t y = DrawIndex(sys.Rnd(), intHeight);
            if (arrMines(x, y) != 1) {
                arrMines(x, y) = 1;
                break;
            }
        }
    }

    intTime = 0;
    intMinesLeft = intMines;
    MainWindowControls& w = frmMine();
    w.tmrTime->SetEnabled(true);
    w.imgControl->SetPicture(w.imgSmile->GetPicture());
    ShowDigits(*w.picMines, DecimalText(intMines));
    blnPlaying = true;
    DrawField();
    ArrangeForm();
    DescribeGame();
}

}  // namespace mdlFunctions
