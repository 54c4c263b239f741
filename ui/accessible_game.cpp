/*
 * Puts the state of the game into words for assistive tools. The grid object reads arrCells live,
 * so cell names follow the field, but a change still has to be reported through TellCellsChanged.
 * The descriptions of the face and the field are text fixed when DescribeGame runs, so it must run
 * again after the game's state changes.
 */
#include <string>

#include "core/mdlFunctions.h"

namespace mdlFunctions {

namespace {

// The face only turns sad on a loss, so its picture tells a lost game from an idle one.
bool FaceIsSad(const MainWindowControls& w) {
    return w.imgControl->GetPicture() == w.imgNotSmile->GetPicture();
}

// Loss is tested before the win, because a lost field may have no closed cell left either.
const char* GameState(const MainWindowControls& w) {
    if (blnPlaying) return "идёт игра";
    if (FaceIsSad(w)) return "игра проиграна";
    // A game ends won when no cell is left closed; the first field ends with every cell closed.
    if (!AnyCellClosed()) return "игра выиграна";
    return "игра не начата";
}

// Cells count from 1, so 0, 0 matches no cell until TellBlown is called.
std::int16_t blownColumn = 0;
std::int16_t blownRow = 0;

const char* Shows(std::int16_t state, bool blown) {
    switch (state) {
        case CELL_CLOSED: return "закрыта";
        case CELL_FLAG: return "флаг";
        case CELL_EMPTY: return "пусто";
        case CELL_MINE: return blown ? "взорванная мина" : "мина";
        case CELL_WRONG_FLAG: return "неверный флаг";
        default: return nullptr;  // a count of mines around
    }
}

class Cells final : public platform::AccessibleGrid {
public:
    int Columns() const override { return arrCells.Width(); }
    int Rows() const override { return arrCells.Height(); }
    // A count of 3 at column 2, row 5 has no word in Shows, so the name is "строка 5, столбец 2:
    // 3".
    std::string CellName(int column, int row) const override {
        const std::int16_t state = arrCells(column, row);
        const char* shown = Shows(state, column == blownColumn && row == blownRow);
        return "строка " + std::to_string(row) + ", столбец " + std::to_string(column) + ": " +
               (shown ? std::string(shown) : std::to_string(state));
    }
    Place CellPlace(int column, int row) const override {
        return {static_cast<int>(CellCorner(column)), static_cast<int>(CellCorner(row)), CELL_PIXELS, CELL_PIXELS};
    }
};

}  // namespace

const platform::AccessibleGrid& FieldCells() {
    // The field control is given this object's address, so it has to outlive the window.
    static const Cells cells;
    return cells;
}

// The range includes both ends: a single cell is passed twice, the whole field as 1, 1, intWidth,
// intHeight.
void TellCellsChanged(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    frmMine().picGame->AccessibleCellsChanged({firstColumn, firstRow, lastColumn, lastRow});
}

void TellBlown(std::int16_t column, std::int16_t row) {
    blownColumn = column;
    blownRow = row;
}

void AnnounceLoss() { frmMine().form->AccessibleAnnounce("игра проиграна"); }

void AnnounceNewGame() {
    frmMine().form->AccessibleAnnounce("новая игра: " + DecimalText(intWidth) + " на " + DecimalText(intHeight) +
                                       ", мин: " + DecimalText(intMines));
}

void DescribeGame() {
    MainWindowControls& w = frmMine();
    w.imgControl->SetAccessibleDescription(FaceIsSad(w) ? "грустное лицо: игра проиграна" : "весёлое лицо");
    w.picGame->SetAccessibleDescription(DecimalText(intWidth) + " на " + DecimalText(intHeight) +
                                        ", осталось мин: " + DecimalText(intMinesLeft) + ", " + GameState(w));
}

}  // namespace mdlFunctions
