// Starts the game: the application object, the Qt backend, and the main window.

#include <QApplication>

#include "ui/frmMine.h"
#include "platform/system.h"
#include "backends/qt/qt_system.h"
#include "backends/qt/signal_bridge.h"

int main(int argc, char* argv[]) {
    qtui::PrepareApplication();
    QApplication app(argc, argv);
    qtui::SetUpApplication();

    qtui::QtSystem system;
    platform::SetSystem(&system);

    // Ready before the best times are read, so that no ending from then on can lose them.
    qtui::SignalBridge bridge;
    forms::frmMine window;
    bridge.SetEnding([&window] { window.Form().Unload(); });
    bridge.SetSaveAtExit([&window] { window.SaveRecordsOnce(); });
    window.Show();
    const int status = QApplication::exec();
    platform::SetSystem(nullptr);
    return status;
}
