#include "core/mdlFunctions.h"

namespace mdlFunctions {

void DrawField() {
    MainWindowControls& w = frmMine();
    platform::PictureBox& field = *w.picGame;
    const platform::Picture closed = w.picNull->GetPicture();
    // Single precision, as the field's size has always been worked out.
    field.SetWidth(static_cast<float>(intWidth) * static_cast<float>(w.picNull->Width()) + 70.0f);
    field.SetHeight(static_cast<float>(intHeight) * static_cast<float>(w.picNull->Height()) + 70.0f);
    field.Cls();
    for (int i = 1; i <= intWidth; ++i)
        for (int j = 1; j <= intHeight; ++j)
            field.PaintPicture(closed, CellCorner(i), CellCorner(j));
}

// Each length is read back from its control when used, so the layout follows the size the
// backend actually gave the field.
void ArrangeForm() {
    MainWindowControls& w = frmMine();
    w.form->SetWidth(w.picGame->Width() + 310);
    w.form->SetHeight(w.picGame->Height() + w.picGame->Top() + 900);
    w.Picture1->SetWidth(w.picGame->Width());
    w.imgControl->SetLeft(w.Picture1->Width() / 2 - w.imgControl->Width() / 2);
    w.picTimer->SetLeft(w.Picture1->Width() - w.picTimer->Width() - 60);
}

}  // namespace mdlFunctions
