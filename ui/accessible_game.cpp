#include <string>

#include "core/mdlFunctions.h"

namespace mdlFunctions {

namespace {

// The face only turns sad on a loss, so its picture tells a lost game from an idle one.
bool FaceIsSad(const MainWindowControls& w) {
    return w.imgControl->GetPicture() == w.imgNotSmile->GetPicture();
}

const char* GameState(const MainWindowControls& w) {
    if (blnPlaying) return "идёт игра";
    if (FaceIsSad(w)) return "игра проиграна";
    // A game ends won when no cell is left closed; the first field ends with every cell closed.
    if (!AnyCellClosed()) return "игра выиграна";
    return "игра не начата";
}

}  // namespace

void DescribeGame() {
    MainWindowControls& w = frmMine();
    w.imgControl->SetAccessibleDescription(FaceIsSad(w) ? "грустное лицо: игра проиграна" : "весёлое лицо");
    w.picGame->SetAccessibleDescription(DecimalText(intWidth) + " на " + DecimalText(intHeight) +
                                        ", осталось мин: " + DecimalText(intMinesLeft) + ", " + GameState(w));
}

}  // namespace mdlFunctions
