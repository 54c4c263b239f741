/*
 * Builds the custom level dialog and, on OK, turns its three texts into the new field's sides and
 * mine count. The constructor lays out the form, ties each caption to its box and hooks the OK
 * label; ShowModal then waits until the form is unloaded. The OK handler is the one place here
 * that writes the shared m::intNew values, so closing the window any other way leaves them as they
 * were.
 */
#include "dialogs/frmNewLevel.h"

#include "core/mdlFunctions.h"
#include "dialogs/custom_field.h"
#include "dialogs/dialog_controls.h"
#include "platform/system.h"

namespace forms {

namespace m = mdlFunctions;

namespace {

constexpr platform::Color kCaptionYellow{0xFFFFC0};

// A caption over the photograph: only the letters are drawn.
platform::Label& AddCaption(platform::Form& form, const char* caption, double left, double top, double width) {
    platform::Label& label = form.AddLabel();
    label.Move(left, top, width, 195);
    label.SetCaption(caption);
    label.SetForeColor(kCaptionYellow);
    label.SetTransparent(true);
    return label;
}

platform::TextBox& AddBox(platform::Form& form, const char* text, double top) {
    platform::TextBox& box = form.AddTextBox();
    box.Move(1440, top, 975, 285);
    box.SetText(text);
    return box;
}

// The most columns and rows whose main window, laid out as a new game lays it out, fits the
// work area of the screen that shows it.
FieldSides LargestFieldOnScreen() {
    // The main window's screen counts, not the dialog's, since that window grows with the field.
    const platform::Area room = platform::Sys().WorkArea(*m::frmMine().form);
    const auto most = [](const auto& fits) {
        // Counts down from 1928 to the first size that fits, and stops at 1 even when that does
        // not fit, so a side is never 0.
        std::int16_t n = MAX_FIELD_SIDE;
        while (n > 1 && !fits(n)) --n;
        return n;
    };
    return {most([&](std::int16_t columns) { return m::MainWindowSize(columns, 1).width <= room.width; }),
            most([&](std::int16_t rows) { return m::MainWindowSize(1, rows).height <= room.height; })};
}

}  // namespace

frmNewLevel::frmNewLevel(platform::Form& owner) : form_(platform::Sys().NewForm(&owner)) {
    platform::Form& f = *form_;
    f.SetCaption("Другой уровень");
    f.SetAccessibleRole(platform::Role::Dialog);
    f.SetBorderStyle(platform::FormBorderStyle::FixedDialog);
    f.SetStartUpPosition(platform::StartUpPosition::WindowsDefault);
    f.SetShowInTaskbar(false);
    f.SetPicture(platform::Sys().LoadPicture("frmNewLevel"));
    f.SetClientSize(2505, 2130);

    // Created top to bottom: the text boxes' Tab order is height, width, mines.
    Label1 = &AddCaption(f, "Высота:", 120, 120, 615);
    txtHeight = &AddBox(f, "9", 120);
    Label2 = &AddCaption(f, "Ширина:", 120, 480, 630);
    txtWidth = &AddBox(f, "9", 480);
    Label3 = &AddCaption(f, "Кол-во мин:", 120, 840, 900);
    txtMines = &AddBox(f, "10", 840);
    Label4 = &AddOkLabel(f, 600, 1560);
    Label4->Click = [this] { Label4_Click(); };
    platform::NameBy(*txtHeight, *Label1);
    platform::NameBy(*txtWidth, *Label2);
    platform::NameBy(*txtMines, *Label3);

    txtHeight->SetFocus();
}

void frmNewLevel::ShowModal() { form_->ShowModal(); }

void frmNewLevel::Label4_Click() {
    // Width goes first although the height box stands first on the form; swapped, a 30 by 16 field
    // would come out 16 by 30.
    const CustomField field = CustomFieldFromTexts(txtWidth->Text(), txtHeight->Text(), txtMines->Text(),
                                                   {m::intNewWidth, m::intNewHeight, m::intNewMines},
                                                   LargestFieldOnScreen());
    // Stored before Unload, so that the values are in place when ShowModal returns to its caller.
    m::intNewWidth = field.width;
    m::intNewHeight = field.height;
    m::intNewMines = field.mines;
    form_->Unload();
}

}  // namespace forms
