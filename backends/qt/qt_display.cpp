#include "backends/qt/qt_display.h"

#include <QGuiApplication>

#if VERMO_HAS_XCB
#include <xcb/xcb.h>
#endif

namespace qtui {

namespace {

bool OnX11() {
    static const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
    return x11;
}

}  // namespace

bool ShowsBandsSooner() {
    static const bool sooner = OnX11() || QGuiApplication::platformName() == QLatin1String("offscreen");
    return sooner;
}

void SendToDisplay() {
#if VERMO_HAS_XCB
    // Only Qt's X11 platform has a connection of its own; others may answer with none.
    if (qApp == nullptr || !OnX11()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) xcb_flush(connection);
#endif
}

}  // namespace qtui
