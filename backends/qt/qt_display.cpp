#include "backends/qt/qt_display.h"

#include <QGuiApplication>

#if VERMO_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace qtui {

bool ShowsBandsSooner() {
    static const bool sooner = QGuiApplication::platformName() == QLatin1String("xcb") ||
                               QGuiApplication::platformName() == QLatin1String("offscreen");
    return sooner;
}

void SendToDisplay() {
#if VERMO_HAS_XCB
    // Only Qt's X11 platform has a connection of its own; others may answer with none.
    if (qApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) xcb_flush(connection);
#endif
}

}  // namespace qtui
