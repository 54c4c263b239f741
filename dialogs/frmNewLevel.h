#pragma once
// The custom level dialog: three text boxes for the height, the width and the mine count, and
// a label that serves as its OK button. Loaded afresh at each opening, so the boxes always
// start from "9", "9" and "10".

#include <memory>

#include "platform/controls.h"

namespace forms {

class frmNewLevel {
public:
    // Loads the dialog as a window of `owner`; it is not shown yet.
    explicit frmNewLevel(platform::Form& owner);
    frmNewLevel(const frmNewLevel&) = delete;
    frmNewLevel& operator=(const frmNewLevel&) = delete;

    // Shows the dialog and returns once OK or the close box has unloaded it.
    void ShowModal();

    platform::Form& Form() { return *form_; }

    platform::Label* Label1 = nullptr;
    platform::TextBox* txtHeight = nullptr;
    platform::Label* Label2 = nullptr;
    platform::TextBox* txtWidth = nullptr;
    platform::Label* Label3 = nullptr;
    platform::TextBox* txtMines = nullptr;
    platform::Label* Label4 = nullptr;

private:
    void Label4_Click();

    std::unique_ptr<platform::Form> form_;
};

}  // namespace forms
