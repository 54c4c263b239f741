/* Watches the X server for top-level windows and prints, one line each, flushed:
 *   map TITLE WxH [before W1xH1 ...]
 *                       a window is mapped, at the size it had when it was mapped, after the
 *                       sizes it took since its creation, in order
 *   size TITLE WxH      a mapped window took another size
 *   settled TITLE       a mapped window has had no size change for SETTLE_MS
 *   unmap TITLE         a mapped window was unmapped
 * Sizes are followed event by event, in the server's order, from each window's creation on, so
 * a stale size that a window manager applies for a moment is seen even if it is put back. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { MAX_WINDOWS = 4096, SETTLE_MS = 300 };

struct Tracked {
    Window id;
    int w, h;
    int mapped, ever_mapped;
    long long changed_ms; /* when last mapped or resized; 0 once reported settled */
    char title[256];
    char before[512]; /* the sizes taken before the first map */
};

static struct Tracked windows[MAX_WINDOWS];
static int count;

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

static struct Tracked* find(Window id) {
    for (int n = 0; n < count; ++n)
        if (windows[n].id == id) return &windows[n];
    return NULL;
}

static void read_title(Display* d, struct Tracked* t) {
    Atom utf8 = XInternAtom(d, "UTF8_STRING", False), type;
    int format;
    unsigned long items, rest;
    unsigned char* data = NULL;
    t->title[0] = 0;
    if (XGetWindowProperty(d, t->id, XInternAtom(d, "_NET_WM_NAME", False), 0, 64, False, utf8, &type, &format,
                           &items, &rest, &data) == Success && data != NULL && items > 0) {
        snprintf(t->title, sizeof t->title, "%s", (char*)data);
    } else {
        char* name = NULL;
        if (XFetchName(d, t->id, &name) && name != NULL) {
            snprintf(t->title, sizeof t->title, "%s", name);
            XFree(name);
        }
    }
    if (data != NULL) XFree(data);
    for (char* c = t->title; *c; ++c)
        if (*c == ' ') *c = '_';
}

static void track(Display* d, Window id, int w, int h) {
    if (find(id) != NULL || count == MAX_WINDOWS) return;
    XSelectInput(d, id, StructureNotifyMask);
    struct Tracked* t = &windows[count++];
    memset(t, 0, sizeof *t);
    t->id = id;
    t->w = w;
    t->h = h;
    /* It may have changed between its creation and our asking to follow it. */
    Window root;
    int x, y;
    unsigned int gw, gh, border, depth;
    if (XGetGeometry(d, id, &root, &x, &y, &gw, &gh, &border, &depth)) {
        t->w = (int)gw;
        t->h = (int)gh;
    }
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0; /* a window gone before we asked about it */
}

int main(void) {
    Display* d = XOpenDisplay(NULL);
    if (d == NULL) {
        fprintf(stderr, "watch_maps: no display\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
    XSync(d, False);
    printf("ready\n");
    fflush(stdout);
    for (;;) {
        while (XPending(d) > 0) {
            XEvent e;
            XNextEvent(d, &e);
            struct Tracked* t;
            switch (e.type) {
                case CreateNotify:
                    if (e.xcreatewindow.parent == DefaultRootWindow(d) && !e.xcreatewindow.override_redirect)
                        track(d, e.xcreatewindow.window, e.xcreatewindow.width, e.xcreatewindow.height);
                    break;
                case ConfigureNotify:
                    t = find(e.xconfigure.window);
                    if (t == NULL || e.xconfigure.event != t->id) break;
                    if (e.xconfigure.width == t->w && e.xconfigure.height == t->h) break;
                    t->w = e.xconfigure.width;
                    t->h = e.xconfigure.height;
                    if (t->mapped) {
                        printf("size %s %dx%d\n", t->title, t->w, t->h);
                        t->changed_ms = now_ms();
                    } else if (!t->ever_mapped) {
                        const size_t used = strlen(t->before);
                        snprintf(t->before + used, sizeof t->before - used, " %dx%d", t->w, t->h);
                    }
                    break;
                case MapNotify:
                    t = find(e.xmap.window);
                    if (t == NULL || e.xmap.event != t->id || t->mapped) break;
                    t->mapped = 1;
                    read_title(d, t);
                    t->changed_ms = now_ms();
                    printf("map %s %dx%d%s%s\n", t->title[0] ? t->title : "-", t->w, t->h,
                           t->ever_mapped || !t->before[0] ? "" : " before", t->ever_mapped ? "" : t->before);
                    t->ever_mapped = 1;
                    break;
                case UnmapNotify:
                    t = find(e.xunmap.window);
                    if (t == NULL || e.xunmap.event != t->id || !t->mapped) break;
                    t->mapped = 0;
                    t->changed_ms = 0;
                    printf("unmap %s\n", t->title[0] ? t->title : "-");
                    break;
                case DestroyNotify:
                    t = find(e.xdestroywindow.window);
                    if (t != NULL && e.xdestroywindow.event == t->id) *t = windows[--count];
                    break;
            }
        }
        fflush(stdout);
        long long wait = -1, now = now_ms();
        for (int n = 0; n < count; ++n) {
            struct Tracked* t = &windows[n];
            if (!t->mapped || t->changed_ms == 0) continue;
            const long long left = t->changed_ms + SETTLE_MS - now;
            if (left <= 0) {
                printf("settled %s\n", t->title[0] ? t->title : "-");
                t->changed_ms = 0;
            } else if (wait < 0 || left < wait) {
                wait = left;
            }
        }
        fflush(stdout);
        struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
        poll(&p, 1, (int)wait);
    }
}
