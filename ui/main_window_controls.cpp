/*
 * Builds the main window's controls on a given form and returns pointers to them. Hidden holders
 * load the pictures first; the face, the digits and the field's tiles are drawn from those
 * holders. The sizes given to the field and the panel are starting values: DrawField resizes the
 * field to the game, and ArrangeForm fits the panel, the face and the time to its width.
 */
#include <string>

#include "core/main_window.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"

namespace {

// With no border and automatic sizing, the box takes the size of its picture. DrawField relies on
// this when it reads picNull's width and height as the size of one tile.
platform::PictureBox& HiddenPictureHolder(platform::Form& form, std::string_view name) {
    platform::PictureBox& box = form.AddPictureBox();
    box.SetVisible(false);
    box.SetAccessibleRole(platform::Role::Hidden);
    box.SetBorderStyle(platform::BorderStyle::None);
    box.SetAutoSize(true);
    box.SetPicture(platform::Sys().LoadPicture(name));
    return box;
}

platform::Image& HiddenImage(platform::Form& form, std::string_view name) {
    platform::Image& image = form.AddImage();
    image.SetVisible(false);
    image.SetAccessibleRole(platform::Role::Hidden);
    image.SetPicture(platform::Sys().LoadPicture(name));
    return image;
}

// ShowDigits paints at 0, 195 and 390 twips, so a width of 630 leaves 240 for the third digit.
platform::PictureBox& Display(platform::Form& form, platform::PictureBox& panel, double left,
                              platform::Role role, const char* name) {
    platform::PictureBox& display = form.AddPictureBox(&panel);
    display.Move(left, 90, 630, 375);
    display.SetAutoRedraw(true);
    display.SetAccessibleRole(role);
    display.SetAccessibleName(name);
    return display;
}

}  // namespace

// The struct holds bare pointers to controls made by the form, so it must not be used after the
// form is gone.
MainWindowControls BuildMainWindowControls(platform::Form& form) {
    MainWindowControls c;
    c.form = &form;

    // Holders first: the visible controls take their pictures from them.
    c.picNull = &HiddenPictureHolder(form, "picNull");
    for (std::size_t n = 0; n < c.picNumber.size(); ++n)
        c.picNumber[n] = &HiddenPictureHolder(form, "picNumber" + std::to_string(n));
    c.imgNullMine = &HiddenImage(form, "imgNullMine");
    // The index must equal the digit drawn: ShowDigits takes imgText[7] for '7'.
    for (std::size_t d = 0; d < c.imgText.size(); ++d)
        c.imgText[d] = &HiddenImage(form, "imgText" + std::to_string(d));
    c.imgNotSmile = &HiddenImage(form, "imgNotSmile");
    c.imgSmile = &HiddenImage(form, "imgSmile");
    c.imgMine = &HiddenImage(form, "imgMine");
    c.imgBlown = &HiddenImage(form, "imgBlown");
    c.imgFlag = &HiddenImage(form, "imgFlag");
    c.imgPressed = &HiddenImage(form, "imgPressed");
    c.imgWrongMine = &HiddenImage(form, "imgWrongMine");

    // Made in the order they are read: the counter, the face, the time, then the field.
    c.Picture1 = &form.AddPictureBox();
    c.Picture1->Move(120, 120, 4455, 615);

    // The mines left are announced as they change; the time is read when the player asks.
    c.picMines = &Display(form, *c.Picture1, 0, platform::Role::Status, "Осталось мин");

    c.imgControl = &form.AddImage(c.Picture1);
    c.imgControl->SetLeft(1920);
    c.imgControl->SetTop(50);
    c.imgControl->SetPicture(c.imgSmile->GetPicture());
    c.imgControl->SetAccessibleRole(platform::Role::PushButton);
    c.imgControl->SetAccessibleName("Новая игра");

    c.picTimer = &Display(form, *c.Picture1, 3720, platform::Role::Timer, "Время");

    c.picGame = &form.AddPictureBox();
    c.picGame->Move(120, 840, 4455, 3495);
    c.picGame->SetBackColor(platform::Color{0xC0C0C0});
    // Mouse positions must come in pixels, because CellOf divides them by CELL_PIXELS.
    c.picGame->SetScaleMode(platform::ScaleMode::Pixels);
    c.picGame->SetAutoRedraw(true);
    // Read cell by cell; its description tells the size, the mines left and how the game stands.
    c.picGame->SetAccessibleCells(&mdlFunctions::FieldCells());
    c.picGame->SetAccessibleRole(platform::Role::Grid);
    c.picGame->SetAccessibleName("Поле");

    c.tmrTime = &form.AddTimer();
    c.tmrTime->SetInterval(1000);
    // Starts stopped, so no seconds are counted before a game begins; frmMine connects Tick later.
    c.tmrTime->SetEnabled(false);
    return c;
}
