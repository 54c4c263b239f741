#include "backends/qt/qt_system.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>

#include "backends/qt/picture_loader.h"
#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_style.h"
#include "backends/qt/qt_units.h"
#include "backends/qt/wayland_frames.h"

namespace qtui {

void PrepareApplication() {
    // Pictures are bitmaps: at 1.5 the window is drawn at 2, every picture pixel a 2 x 2 block,
    // rather than at a scale that would have to blur or unevenly double their pixels.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    PreferFramedPlatform();
}

void SetUpApplication() {
    // The Wayland app id names the desktop entry; on X11 the entry's StartupWMClass names the
    // class, which Qt takes from the application's name, whatever the program file is called.
    QGuiApplication::setApplicationName(QStringLiteral("vermo"));
    QGuiApplication::setDesktopFileName(QStringLiteral(VERMO_APP_ID));
    // One style everywhere, so the windows look the same on every desktop.
    QApplication::setStyle(new GameStyle);  // the application takes it over
    // The button face of the desktop the windows were drawn on, behind menus and dialogs too.
    QPalette palette = QApplication::palette();
    const QColor face = ToQColor(platform::DefaultBackColor);
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    QApplication::setPalette(palette);
    QApplication::setWindowIcon(LoadWindowIcon());
    InstallAccessibility();
}

QtSystem::QtSystem(std::function<void()> end)
    : end_(std::move(end)), pictures_([](std::string_view name) {
          const QImage image = name == platform::DialogBackground ? LoadDialogBackground() : LoadHolderPicture(name);
          return image.isNull() ? platform::Picture() : MakePicture(std::string(name), image);
      }) {
    platform::SetProgramEnded(false);
}

void QtSystem::DefaultEnd() { QCoreApplication::exit(0); }

std::unique_ptr<platform::Form> QtSystem::NewForm(platform::Form* owner) {
    auto form = std::make_unique<QtForm>(static_cast<QtForm*>(owner));
    // Read once: every window carries the same icon.
    if (icon_.isNull()) icon_ = LoadWindowIcon();
    form->Window()->setWindowIcon(icon_);
    return form;
}

platform::Picture QtSystem::LoadPicture(std::string_view holder) { return pictures_.Get(holder); }

void QtSystem::MsgBox(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

platform::Area QtSystem::WorkArea(const platform::Form& window) {
    const QScreen* screen = static_cast<const QtForm&>(window).Window()->screen();
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect room = screen->availableGeometry();
    return {platform::PixelsToTwips(room.x()), platform::PixelsToTwips(room.y()),
            platform::PixelsToTwips(room.width()), platform::PixelsToTwips(room.height())};
}

void QtSystem::End() {
    platform::SetProgramEnded(true);
    if (end_) end_();
}

}  // namespace qtui
