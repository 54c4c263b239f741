#pragma once
// The control layer on Qt Widgets: forms, pictures, message boxes and the end of the program;
// the clock, the files and the signals come from the POSIX services, the rules from platform/
// (the frame, centring, unloading once, a grown surface's picture, the bitmaps' decoder).
//
// Implements every service. Cannot:
// - know the real window frame, which the window manager draws: a form's outer size counts
//   the fixed frame of the desktop the game was drawn on (platform/form_base.h);
// - place a window on Wayland, which does not let a program do so: a window to be centred
//   over its owner opens where the compositor puts it.

#include <QIcon>
#include <functional>
#include <string>

#include "backends/posix/posix_services.h"
#include "platform/picture_cache.h"

namespace qtui {

class QtSystem : public posix::PosixServices {
public:
    // end: how the program stops; by default every event loop is left for good.
    explicit QtSystem(std::function<void()> end = DefaultEnd);

    std::unique_ptr<platform::Form> NewForm(platform::Form* owner) override;
    // A holder's picture; "frmNewLevel" is the custom field dialog's background.
    platform::Picture LoadPicture(std::string_view holder) override;
    void MsgBox(const std::string& text, const std::string& title) override;
    // Leaves every event loop; no handler of the game runs after this.
    void End() override;
    // The available geometry of the window's screen, the primary screen's when it has none.
    platform::Area WorkArea(const platform::Form& window) override;

    static void DefaultEnd();

private:
    std::function<void()> end_;
    QIcon icon_;
    platform::PictureCache pictures_;
};

// Settings that must be made before the application object exists: whole-number scaling of
// the window on screens with a fractional scale.
void PrepareApplication();

// Settings made once the application object exists: style, icon and fonts.
void SetUpApplication();

}  // namespace qtui
