#include "backends/qt/wayland_frames.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstring>

#if VERMO_HAS_WAYLAND
#include <wayland-client.h>
#endif

namespace qtui {

#if VERMO_HAS_WAYLAND
namespace {

// The two ways a compositor offers frames drawn on its side: the standard one and KDE's.
void OnGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0 ||
        std::strcmp(interface, "org_kde_kwin_server_decoration_manager") == 0)
        *static_cast<bool*>(data) = true;
}

void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kListener{OnGlobal, OnGlobalRemoved};

}  // namespace

bool CompositorDrawsFrames() {
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;
    bool draws = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, &draws);
    // One round trip brings every global the compositor announces.
    if (wl_display_roundtrip(display) < 0) draws = false;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return draws;
}
#else
bool CompositorDrawsFrames() { return false; }
#endif

void PreferFramedPlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return;  // no XWayland to go to
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
    if (!wayland || CompositorDrawsFrames()) return;
    // Should the X server turn the game away, Qt falls back to the compositor.
    qputenv("QT_QPA_PLATFORM", "xcb;wayland");
}

}  // namespace qtui
