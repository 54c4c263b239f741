// How long a program takes from its start until its first window is mapped on the X display:
// runs the command again and again, each time ended once its window shows, and prints the
// milliseconds of each run, one a line. Used for the Windows programs under Wine.

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds until a window of the command maps; negative when none does within the limit.
double TimeToMap(Display* display, char** command) {
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);  // no event of an earlier run is left
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);  // a group of its own, so that everything it starts ends with it
        // A bus launched for the display would leave the group and outlive the run.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vermo-no-session-bus", 0);
        execvp(command[0], command);
        _exit(127);
    }
    double ms = -1;
    const int fd = ConnectionNumber(display);
    while (Clock::now() - start < std::chrono::seconds(30)) {
        if (XPending(display) == 0) {
            fd_set ready;
            FD_ZERO(&ready);
            FD_SET(fd, &ready);
            timeval wait{0, 100000};
            select(fd + 1, &ready, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
    }
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
    return ms;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS COMMAND...\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no X display\n", argv[0]);
        return 1;
    }
    const int runs = std::atoi(argv[1]);
    for (int n = 0; n < runs; ++n) {
        const double ms = TimeToMap(display, argv + 2);
        if (ms < 0) {
            std::fprintf(stderr, "%s: %s mapped no window\n", argv[0], argv[2]);
            return 1;
        }
        std::printf("%.1f\n", ms);
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
