// Starts the game: the application object, the Qt backend, and the main window.

#include <QApplication>

#include "ui/frmMine.h"
#include "ui/platform/system.h"
#include "ui/qt/qt_system.h"

int main(int argc, char* argv[]) {
    qtui::PrepareApplication();
    QApplication app(argc, argv);
    qtui::SetUpApplication();

    qtui::QtSystem system;
    platform::SetSystem(&system);

    forms::frmMine window;
    window.Show();
    const int status = QApplication::exec();
    platform::SetSystem(nullptr);
    return status;
}
