// Writes the main window's client area at start, as the Qt build draws it at scale 1, to the
// PNG file named by its argument: the picture the browser build must show to the pixel.
// Usage: QT_QPA_PLATFORM=offscreen vermo_qt_client_grab OUT.png

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <cstdio>

#include "app/qt_start.h"
#include "backends/qt/qt_form.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vermo_qt_client_grab OUT.png\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool written = false;
    app::QtStart start;
    start.shown = [&](forms::frmMine& window) {
        // Once the window has handled its first events, as a player first sees it.
        QTimer::singleShot(0, [&] {
            QWidget* client = static_cast<qtui::QtForm&>(window.Form()).Client();
            written = client->grab().toImage().convertToFormat(QImage::Format_RGB32).save(out, "PNG");
            QApplication::exit(0);
        });
    };
    const int status = app::RunQtGame(argc, argv, start);
    return status == 0 && written ? 0 : 1;
}
