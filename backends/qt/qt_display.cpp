#include "backends/qt/qt_display.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QRegion>
#include <QThread>
#include <QWindow>
#include <QWidget>
#include <cstdlib>
#include <cstring>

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
    // With a single core the game and an X server take turns: the bands would only cost a
    // frame each, the server copying none of them any sooner.
    static const bool sooner = (OnX11() && QThread::idealThreadCount() > 1) ||
                               QGuiApplication::platformName() == QLatin1String("offscreen");
    return sooner;
}

bool DisplayReadsWhilePainting() { return OnX11(); }

void SendToDisplay() {
#if VERMO_HAS_XCB
    // Only Qt's X11 platform has a connection of its own; others may answer with none.
    if (qApp == nullptr || !OnX11()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) xcb_flush(connection);
#endif
}

void SettleShown(QWidget& widget, const QRect& area) {
    if (!OnX11()) return;
    QBackingStore* store = widget.backingStore();
    const QWidget* window = widget.window();
    const QWindow* handle = window->windowHandle();
    // A window with an alpha channel has the region cleared by the same call.
    if (store == nullptr || handle == nullptr || !handle->isExposed() || handle->format().hasAlpha() ||
        window->testAttribute(Qt::WA_TranslucentBackground))
        return;
    // Nothing is painted in between: the store only makes sure the server is done with it.
    store->beginPaint(QRegion(QRect(widget.mapTo(window, area.topLeft()), area.size())));
    store->endPaint();
}

void KeepOutOfTaskbar(const QWidget& window) {
#if VERMO_HAS_XCB
    if (qApp == nullptr || !OnX11()) return;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    const auto atom = [connection](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const auto id = static_cast<xcb_window_t>(window.winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    if (geometry == nullptr) return;
    const xcb_window_t root = geometry->root;
    std::free(geometry);

    // A mapped window's state is changed through the root, as the window manager's protocol
    // has it; the map request before it on the same connection reaches the manager first.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = id;
    event.type = atom("_NET_WM_STATE");
    event.data.data32[0] = 1;  // add
    event.data.data32[1] = atom("_NET_WM_STATE_SKIP_TASKBAR");
    event.data.data32[3] = 1;  // asked by the program itself
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(connection);
#else
    static_cast<void>(window);
#endif
}

}  // namespace qtui
