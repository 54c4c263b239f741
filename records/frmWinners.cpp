/*
 * Builds the window in the constructor, placing three level names, three displays and an OK label
 * in twips, and draws the times held in memory once, before anything is shown. ShowModal() then
 * only shows what is ready. A click on OK unloads the form, which lets ShowModal() return.
 */
#include "records/frmWinners.h"

#include <array>

#include "core/mdlFunctions.h"
#include "dialogs/dialog_controls.h"
#include "platform/system.h"

namespace forms {

namespace m = mdlFunctions;

namespace {

platform::Label& AddLevelName(platform::Form& form, const char* caption, double top, double width) {
    platform::Label& label = form.AddLabel();
    label.Move(240, top, width, 345);
    label.SetCaption(caption);
    label.SetForeColor(platform::Color{0xC0C0FF});
    label.SetTransparent(true);
    label.SetFont(DIALOG_FONT);
    return label;
}

platform::PictureBox& AddDisplay(platform::Form& form, double top) {
    platform::PictureBox& display = form.AddPictureBox();
    display.SetBorderStyle(platform::BorderStyle::FixedSingle);
    display.SetBackColor(platform::Color{0x000000});
    display.SetScaleMode(platform::ScaleMode::Twips);
    display.SetAutoRedraw(true);
    display.SetAccessibleRole(platform::Role::Display);
    // 975 by 375 twips is 65 by 25 pixels at 96 DPI; the border takes 2 on each side, leaving 61
    // by 21 for the digits.
    display.Move(3000, top, 975, 375);
    return display;
}

}  // namespace

frmWinners::frmWinners(platform::Form& owner) : form_(platform::Sys().NewForm(&owner)) {
    platform::Form& f = *form_;
    f.SetCaption("Лучшие игроки");
    f.SetAccessibleRole(platform::Role::Dialog);
    f.SetBackColor(platform::Color{0x000000});
    f.SetBorderStyle(platform::FormBorderStyle::FixedDialog);
    f.SetStartUpPosition(platform::StartUpPosition::CenterOwner);
    f.SetShowInTaskbar(false);
    f.SetClientSize(4095, 2535);

    Label1 = &AddLevelName(f, "Новички -", 240, 1305);
    Label2 = &AddLevelName(f, "Любители -", 720, 1650);
    Label3 = &AddLevelName(f, "Профессионалы -", 1200, 2430);
    pic1 = &AddDisplay(f, 240);
    pic2 = &AddDisplay(f, 720);
    pic3 = &AddDisplay(f, 1200);
    // Each level's name names its time.
    platform::NameBy(*pic1, *Label1);
    platform::NameBy(*pic2, *Label2);
    platform::NameBy(*pic3, *Label3);
    Label4 = &AddOkLabel(f, 1560, 1920);
    // The handler captures this object's address, which holds because the class can be neither
    // copied nor moved.
    Label4->Click = [this] { Label4_Click(); };

    // Runs last, as it draws through pic1 to pic3, which are null until set above.
    Form_Load();
}

void frmWinners::ShowModal() { form_->ShowModal(); }

void frmWinners::Form_Load() {
    // Level n counts from 1 and the array from 0, so arrRecords(1) goes to pic1.
    const std::array<platform::PictureBox*, 3> displays{pic1, pic2, pic3};
    for (int n = 1; n <= 3; ++n)
        m::ShowDigits(*displays[static_cast<std::size_t>(n - 1)], m::DecimalText(m::arrRecords(n)));
}

void frmWinners::Label4_Click() { form_->Unload(); }

}  // namespace forms
