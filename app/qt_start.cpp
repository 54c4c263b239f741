#include "app/qt_start.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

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
    // Qt 6.4's Wayland platform may wait forever, as it is torn down, for its event thread; the
    // times are on the disk by now, so the program leaves without that teardown.
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

}  // namespace app
