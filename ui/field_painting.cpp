#include "core/mdlFunctions.h"
#include "core/paint_blocks.h"
#include "platform/system.h"

namespace mdlFunctions {

namespace {

// picGame's side for `cells` tiles of `tile` twips: single precision, as the field's size has
// always been worked out.
float FieldLength(std::int16_t cells, double tile) {
    return static_cast<float>(cells) * static_cast<float>(tile) + 70.0f;
}

// The window around the field: its frame, the margins, and the caption, menu bar and top
// panel above the field.
double FormWidthAround(double fieldWidth) { return fieldWidth + 310; }
double FormHeightAround(double fieldHeight, double fieldTop) { return fieldHeight + fieldTop + 900; }

}  // namespace

void DrawField() {
    MainWindowControls& w = frmMine();
    platform::PictureBox& field = *w.picGame;
    const platform::Picture closed = w.picNull->GetPicture();
    field.SetWidth(FieldLength(intWidth, w.picNull->Width()));
    field.SetHeight(FieldLength(intHeight, w.picNull->Height()));
    field.Cls();
    PaintBlocks cells(field);
    for (int i = 1; i <= intWidth; ++i)
        for (int j = 1; j <= intHeight; ++j) cells.Add(closed, CellCorner(i), CellCorner(j));
    cells.Flush();
    TellCellsChanged(1, 1, intWidth, intHeight);
}

// Each length is read back from its control when used, so the layout follows the size the
// backend actually gave the field.
void ArrangeForm() {
    MainWindowControls& w = frmMine();
    platform::Form& form = *w.form;
    const double wasWidth = form.Width();
    const double wasHeight = form.Height();
    form.SetWidth(FormWidthAround(w.picGame->Width()));
    form.SetHeight(FormHeightAround(w.picGame->Height(), w.picGame->Top()));
    // A window grows from where it stood and may run off the screen: it moves in, only as far
    // as it must. One that shrinks stays where the player put it.
    if (form.Width() > wasWidth || form.Height() > wasHeight) {
        const platform::Area room = platform::Sys().WorkArea(form);
        const double left = platform::KeptWithin(form.Left(), form.Width(), room.left, room.width);
        const double top = platform::KeptWithin(form.Top(), form.Height(), room.top, room.height);
        if (left != form.Left()) form.SetLeft(left);
        if (top != form.Top()) form.SetTop(top);
    }
    w.Picture1->SetWidth(w.picGame->Width());
    w.imgControl->SetLeft(w.Picture1->Width() / 2 - w.imgControl->Width() / 2);
    w.picTimer->SetLeft(w.Picture1->Width() - w.picTimer->Width() - 60);
}

WindowSize MainWindowSize(std::int16_t columns, std::int16_t rows) {
    const MainWindowControls& w = frmMine();
    return {FormWidthAround(FieldLength(columns, w.picNull->Width())),
            FormHeightAround(FieldLength(rows, w.picNull->Height()), w.picGame->Top())};
}

}  // namespace mdlFunctions
