#pragma once
// The best players window: the best time of each preset level on a three-digit display beside
// the level's name. Loaded afresh at each opening, so it shows the times held in memory then.

#include <memory>

#include "platform/controls.h"

namespace forms {

class frmWinners {
public:
    // Loads the window over `owner` and runs Form_Load; it is not shown yet.
    explicit frmWinners(platform::Form& owner);
    frmWinners(const frmWinners&) = delete;
    frmWinners& operator=(const frmWinners&) = delete;

    // Shows the window and returns once OK or the close box has unloaded it.
    void ShowModal();

    platform::Form& Form() { return *form_; }

    platform::Label* Label1 = nullptr;
    platform::Label* Label2 = nullptr;
    platform::Label* Label3 = nullptr;
    platform::PictureBox* pic1 = nullptr;
    platform::PictureBox* pic2 = nullptr;
    platform::PictureBox* pic3 = nullptr;
    platform::Label* Label4 = nullptr;

private:
    void Form_Load();
    void Label4_Click();

    std::unique_ptr<platform::Form> form_;
};

}  // namespace forms
