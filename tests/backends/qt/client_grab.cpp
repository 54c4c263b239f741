// Writes the main window's client area, as the Qt build draws it at scale 1, at start and after
// the menu's "Любитель" and then "Профессионал": OUT.png, OUT-2.png and OUT-3.png, the pictures
// the browser build must show to the pixel, the window grown from one level to the next.
// Usage: QT_QPA_PLATFORM=offscreen vermo_qt_client_grab OUT.png

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>

#include "app/qt_start.h"
#include "backends/qt/qt_form.h"
#include "ui/frmMine.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vermo_qt_client_grab OUT.png\n");
        return 2;
    }
    QString out = QString::fromLocal8Bit(argv[1]);
    if (out.endsWith(".png")) out.chop(4);
    int written = 0;
    app::QtStart start;
    start.shown = [&](forms::frmMine& window) {
        QWidget* client = static_cast<qtui::QtForm&>(window.Form()).Client();
        const auto grab = [&, client](const QString& name) {
            if (client->grab().toImage().convertToFormat(QImage::Format_RGB32).save(name, "PNG")) ++written;
        };
        // Each once the window has handled the events of the step before, as a player sees it.
        QTimer::singleShot(0, [&, grab] {
            grab(out + ".png");
            window.mnuGameLevel2->Click();
            QTimer::singleShot(0, [&, grab] {
                grab(out + "-2.png");
                window.mnuGameLevel3->Click();
                QTimer::singleShot(0, [&, grab] {
                    grab(out + "-3.png");
                    QApplication::exit(0);
                });
            });
        });
    };
    const int status = app::RunQtGame(argc, argv, start);
    return status == 0 && written == 3 ? 0 : 1;
}
