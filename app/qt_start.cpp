#include "app/qt_start.h"

#include <QApplication>

#include "backends/qt/qt_system.h"
#include "backends/qt/signal_bridge.h"

namespace app {

int RunQtGame(int& argc, char** argv, const QtStart& start) {
    qtui::PrepareApplication();
    QApplication application(argc, argv);
    qtui::SetUpApplication();

    const std::unique_ptr<platform::System> system =
        start.system ? start.system() : std::make_unique<qtui::QtSystem>();
    platform::SetSystem(system.get());
    int status = 0;
    {
        // Ready before the best times are read, so that no ending from then on can lose them.
        qtui::SignalBridge bridge;
        forms::frmMine window;
        bridge.SetEnding([&window] { window.Form().Unload(); });
        bridge.SetSaveAtExit([&window] { window.SaveRecordsOnce(); });
        window.Show();
        if (start.shown) start.shown(window);
        status = QApplication::exec();
    }
    platform::SetSystem(nullptr);
    return status;
}

}  // namespace app
