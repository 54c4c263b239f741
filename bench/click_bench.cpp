// The click a player feels: the game on Qt under a real X server, a button pressed and released
// through XTest, and the time from the release until the screen shows what it opened, read back
// from the server each time it says it drew. Run under a display of its own (make bench starts
// one large enough for a 181 x 181 field); the game runs on the main thread, the clicks on another.

#include <QApplication>
#include <QImage>
#include <QMetaObject>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "app/qt_start.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_system.h"
#include "backends/qt/row_workers.h"
#include "core/mdlFunctions.h"
#include "platform/system.h"
#include "ui/frmMine.h"

// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

namespace m = mdlFunctions;
using Clock = std::chrono::steady_clock;

constexpr int Side = 181;  // the largest square field
constexpr int Clicks = 15;

// The game's own system, but the win's message would wait for a player, and the best times go
// to a folder of the run's own.
class ClickSystem final : public qtui::QtSystem {
public:
    explicit ClickSystem(std::string folder) : folder_(std::move(folder)) {}
    void MsgBox(const std::string&, const std::string&) override {}
    std::string AppPath() override { return folder_; }
    platform::DataFolder UserDataFolder() override { return {folder_}; }

private:
    std::string folder_;
};

// A pixel of the screen, where a cell's picture before the release differs from the one after.
struct Probe {
    int x = 0, y = 0;        // on the root window
    unsigned long before = 0, after = 0;
};

// On the game's thread: a point of a cell where two of its pictures differ.
Probe ProbeCell(forms::frmMine& window, int column, int row, const char* before, const char* after) {
    const QImage from = qtui::ImageOf(platform::Sys().LoadPicture(before));
    const QImage to = qtui::ImageOf(platform::Sys().LoadPicture(after));
    QWidget* field = static_cast<qtui::QtPictureBox*>(window.Controls().picGame)->ClientWidget();
    for (int y = 0; y < to.height(); ++y)
        for (int x = 0; x < to.width(); ++x)
            if (from.pixel(x, y) != to.pixel(x, y)) {
                const QPoint at = field->mapToGlobal(QPoint((column - 1) * m::CELL_PIXELS + x, (row - 1) * m::CELL_PIXELS + y));
                return {at.x(), at.y(), from.pixel(x, y) & 0xFFFFFFu, to.pixel(x, y) & 0xFFFFFFu};
            }
    std::fprintf(stderr, "%s and %s do not differ\n", before, after);
    std::exit(1);
}

// Fills a band of an image on a few threads, the caller one of them, each its share of the
// rows; the others wait awake for the next band, so none has to be woken.
class BandFillers {
public:
    BandFillers(int threads, char* pixels, std::size_t row) : threads_(threads), pixels_(pixels), row_(row) {
        for (int part = 1; part < threads_; ++part)
            helpers_.emplace_back([this, part] {
                for (unsigned seen = 0;;) {
                    unsigned band;
                    while ((band = band_.load(std::memory_order_acquire)) == seen) std::this_thread::yield();
                    if (band == Stop) return;
                    seen = band;
                    FillPart(part);
                    done_.fetch_add(1, std::memory_order_release);
                }
            });
    }
    ~BandFillers() {
        band_.store(Stop, std::memory_order_release);
        for (std::thread& helper : helpers_) helper.join();
    }

    // Returns once rows [top, top + rows) all show `colour` in every byte.
    void operator()(int top, int rows, int colour) {
        top_ = top, rows_ = rows, colour_ = colour;
        done_.store(0, std::memory_order_relaxed);
        band_.fetch_add(1, std::memory_order_release);
        FillPart(0);
        while (done_.load(std::memory_order_acquire) != threads_ - 1) std::this_thread::yield();
    }

private:
    static constexpr unsigned Stop = ~0u;

    // Past the cache, a whole line at a time, which is the cheapest way to write pixels the
    // client does not read again; the stores are done before the part is.
    void FillPart(int part) const {
        const int from = top_ + rows_ * part / threads_, to = top_ + rows_ * (part + 1) / threads_;
        char* at = pixels_ + row_ * static_cast<std::size_t>(from);
        std::size_t bytes = row_ * static_cast<std::size_t>(to - from);
        const std::size_t head = std::min(bytes, (64 - reinterpret_cast<std::uintptr_t>(at) % 64) % 64);
        std::memset(at, colour_, head);
        at += head, bytes -= head;
#if defined(__SSE2__)
        const __m128i colour = _mm_set1_epi8(static_cast<char>(colour_));
        for (; bytes >= 64; bytes -= 64, at += 64)
            for (int n = 0; n < 64; n += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(at + n), colour);
        _mm_sfence();
#endif
        std::memset(at, colour_, bytes);
    }

    const int threads_;
    char* const pixels_;
    const std::size_t row_;
    int top_ = 0, rows_ = 0, colour_ = 0;  // the band, written before band_ moves on
    std::atomic<unsigned> band_ = 0;
    std::atomic<int> done_ = 0;  // helpers done with the band
    std::vector<std::thread> helpers_;
};

class Clicker {
public:
    explicit Clicker(forms::frmMine& window) : window_(window), display_(XOpenDisplay(nullptr)) {
        if (display_ == nullptr) {
            std::fprintf(stderr, "no X display\n");
            std::exit(1);
        }
        root_ = DefaultRootWindow(display_);
        int error = 0;
        if (!XDamageQueryExtension(display_, &damageEvent_, &error)) {
            std::fprintf(stderr, "the X server cannot say when the screen changed\n");
            std::exit(1);
        }
        damage_ = XDamageCreate(display_, root_, XDamageReportNonEmpty);
    }
    ~Clicker() {
        XDamageDestroy(display_, damage_);
        XCloseDisplay(display_);
    }

    // Milliseconds from each release until the probe shows the opened cell.
    std::vector<double> Run(bool wholeField) {
        std::vector<double> times;
        for (int n = 0; n < Clicks; ++n) {
            Probe corner, pressed;
            OnGame([&] {
                m::intLevel = 4;
                m::intNewWidth = m::intNewHeight = Side;
                m::intNewMines = 0;
                window_.mnuGameNew->Click();
                // One mine beside the first cell: its release opens that cell alone.
                if (!wholeField) m::arrMines(2, 1) = 1;
                corner = wholeField ? ProbeCell(window_, Side, Side, "picNull", "imgNullMine")
                                    : ProbeCell(window_, 1, 1, "imgPressed", "picNumber0");
                pressed = ProbeCell(window_, 1, 1, "picNull", "imgPressed");
            });
            WaitFor(corner.x, corner.y, corner.before);
            XTestFakeMotionEvent(display_, -1, pressed.x, pressed.y, CurrentTime);
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            WaitFor(pressed.x, pressed.y, pressed.after);
            const auto released = Clock::now();
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
            XFlush(display_);
            WaitFor(corner.x, corner.y, corner.after);
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - released).count());
        }
        return times;
    }

    // After the last click: the whole field on the screen must be the surface's image, pixel
    // for pixel, or the figures above timed something else.
    void CheckScreenShowsTheField() {
        QImage image;
        QPoint at;
        OnGame([&] {
            auto* field = static_cast<qtui::QtPictureBox*>(window_.Controls().picGame);
            image = static_cast<qtui::SurfaceClient*>(field->ClientWidget())->Image().copy();
            at = field->ClientWidget()->mapToGlobal(QPoint(0, 0));
        });
        XImage* shown = XGetImage(display_, root_, at.x(), at.y(), static_cast<unsigned>(image.width()),
                                  static_cast<unsigned>(image.height()), AllPlanes, ZPixmap);
        if (shown == nullptr) {
            std::fprintf(stderr, "could not read the field from the screen\n");
            std::exit(1);
        }
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((XGetPixel(shown, x, y) & 0xFFFFFFu) != (image.pixel(x, y) & 0xFFFFFFu)) {
                    std::fprintf(stderr, "the screen shows %06lx at %d,%d of the field, its image %06x\n",
                                 XGetPixel(shown, x, y) & 0xFFFFFFu, x, y, image.pixel(x, y) & 0xFFFFFFu);
                    std::exit(1);
                }
        XDestroyImage(shown);
    }

    // A bare client's whole-field click: each band of new pixels sent to the server as soon as
    // it is made. With `fillers` at 0 the pixels are written before the timer starts, which
    // leaves the server's own copy, the part no client can save. Otherwise the client fills each
    // band during the click on that many threads, itself one of them, as the game's row workers
    // do on the same cores; on one core it shares the core with the server, as the game does.
    std::vector<double> ServerCopies(int width, int height, int fillers) {
        std::vector<double> times;
        const int screen = DefaultScreen(display_);
        XShmSegmentInfo segment{};
        XImage* image = XShmCreateImage(display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
                                        ZPixmap, nullptr, &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (image == nullptr) return times;
        segment.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(height), IPC_CREAT | 0600);
        segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
        segment.readOnly = False;
        const Window window = XCreateSimpleWindow(display_, root_, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
        if (segment.shmid >= 0 && image->data != reinterpret_cast<char*>(-1) && XShmAttach(display_, &segment)) {
            XMapRaised(display_, window);
            XSync(display_, False);
            shmctl(segment.shmid, IPC_RMID, nullptr);
            const GC gc = DefaultGC(display_, screen);
            const auto row = static_cast<std::size_t>(image->bytes_per_line);
            BandFillers fill(std::max(1, fillers), image->data, row);
            for (int n = 0; n < Clicks; ++n) {
                const int colour = 0x40 + n;
                if (fillers == 0) std::memset(image->data, colour, row * static_cast<std::size_t>(height));
                const auto start = Clock::now();
                for (int top = 0; top < height; top += 256) {
                    const int rows = std::min(256, height - top);
                    if (fillers > 0) fill(top, rows, colour);
                    XShmPutImage(display_, window, gc, image, 0, top, 0, top, static_cast<unsigned>(width), static_cast<unsigned>(rows), False);
                    XFlush(display_);
                }
                XSync(display_, False);
                times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                // Every row the server shows is the one written, or the time is of something else.
                XImage* column = XGetImage(display_, window, width - 1, 0, 1, static_cast<unsigned>(height), AllPlanes, ZPixmap);
                for (int y = 0; y < height; ++y) {
                    const unsigned long shown = column != nullptr ? XGetPixel(column, 0, y) & 0xFFFFFFu : 0;
                    if (shown != 0x010101ul * static_cast<unsigned long>(colour)) {
                        std::fprintf(stderr, "the bare client's window shows %06lx on row %d, not %06lx\n", shown, y,
                                     0x010101ul * static_cast<unsigned long>(colour));
                        std::exit(1);
                    }
                }
                if (column != nullptr) XDestroyImage(column);
            }
            XShmDetach(display_, &segment);
        }
        XDestroyWindow(display_, window);
        XDestroyImage(image);
        shmdt(segment.shmaddr);
        XSync(display_, False);
        return times;
    }

    // The floor of the one-cell click: a bare client of the same server that, on each release in
    // its window, puts one cell's worth of new pixels there, timed from the release to the screen
    // as the game's click is.
    std::vector<double> BareCellClicks() {
        std::vector<double> times;
        Display* bare = XOpenDisplay(nullptr);
        if (bare == nullptr) return times;
        const int screen = DefaultScreen(bare);
        constexpr int CellSide = m::CELL_PIXELS;
        const Window window = XCreateSimpleWindow(bare, DefaultRootWindow(bare), 0, 0, 4 * CellSide, 4 * CellSide, 0, 0, 0);
        XSelectInput(bare, window, ButtonPressMask | ButtonReleaseMask | StructureNotifyMask);
        XMapRaised(bare, window);
        for (XEvent event{}; event.type != MapNotify;) XNextEvent(bare, &event);
        std::vector<std::uint32_t> pixels(CellSide * CellSide);
        XImage* image = XCreateImage(bare, DefaultVisual(bare, screen), static_cast<unsigned>(DefaultDepth(bare, screen)), ZPixmap, 0,
                                     reinterpret_cast<char*>(pixels.data()), CellSide, CellSide, 32, 0);
        // A new colour each click, so every wait below sees its own click's pixels.
        const auto colour = [](int n) { return 0x203040ul + 0x010101ul * static_cast<unsigned long>(n); };
        std::thread client([&] {
            for (int n = 0; n < Clicks;) {
                XEvent event;
                XNextEvent(bare, &event);
                if (event.type != ButtonRelease) continue;
                std::fill(pixels.begin(), pixels.end(), static_cast<std::uint32_t>(colour(n++)));
                XPutImage(bare, window, DefaultGC(bare, screen), image, 0, 0, 0, 0, CellSide, CellSide);
                XFlush(bare);
            }
        });
        for (int n = 0; n < Clicks; ++n) {
            XTestFakeMotionEvent(display_, -1, CellSide / 2, CellSide / 2, CurrentTime);
            XTestFakeButtonEvent(display_, 1, True, CurrentTime);
            XSync(display_, False);
            const auto released = Clock::now();
            XTestFakeButtonEvent(display_, 1, False, CurrentTime);
            XFlush(display_);
            WaitFor(CellSide / 2, CellSide / 2, colour(n));
            times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - released).count());
        }
        client.join();
        image->data = nullptr;  // the pixels are the vector's
        XDestroyImage(image);
        XDestroyWindow(bare, window);
        XCloseDisplay(bare);
        return times;
    }

    void End() {
        OnGame([this] { window_.Form().Unload(); });
    }

private:
    // Runs on the game's thread and returns when it has run.
    void OnGame(const std::function<void()>& work) {
        QMetaObject::invokeMethod(qApp, work, Qt::BlockingQueuedConnection);
    }

    // Reads the pixel from the server until it has the colour, once at first and then each time
    // the server says it drew on the screen: read again and again, the pixel would take the
    // server's time, and on one core the game's and the server's, from the work being timed.
    void WaitFor(int x, int y, unsigned long colour) {
        const auto end = Clock::now() + std::chrono::seconds(20);
        for (;;) {
            // What is drawn from here on is told by an event, read or not.
            XDamageSubtract(display_, damage_, None, None);
            XImage* image = XGetImage(display_, root_, x, y, 1, 1, AllPlanes, ZPixmap);
            const unsigned long pixel = image != nullptr ? XGetPixel(image, 0, 0) & 0xFFFFFFu : 0;
            if (image != nullptr) XDestroyImage(image);
            if (pixel == colour) return;
            if (!WaitForDrawing(end)) {
                std::fprintf(stderr, "the pixel at %d,%d never became %06lx (%06lx)\n", x, y, colour, pixel);
                std::exit(1);
            }
        }
    }

    // Until the server says it drew on the screen; false at `end` without a word.
    bool WaitForDrawing(Clock::time_point end) {
        for (;;) {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type == damageEvent_ + XDamageNotify) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            if (left <= 0 || poll(&connection, 1, static_cast<int>(left) + 1) <= 0) return false;
        }
    }

    forms::frmMine& window_;
    Display* display_;
    Window root_;
    int damageEvent_ = 0;  // the first of the damage extension's events
    Damage damage_ = 0;    // of the whole screen
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Report(const char* what, const std::vector<double>& times, double goal) {
    const double median = Median(times);
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    std::printf("  %-44s %6.2f ms (%.2f-%.2f, %zu clicks)  (%.1f ms, what a player notices) %s\n", what, median, *low,
                *high, times.size(), goal, median <= goal ? "met" : "NOT MET");
}

// A floor's median and spread, after what it times.
void ReportFloor(const char* what, const std::vector<double>& times) {
    const auto [low, high] = std::minmax_element(times.begin(), times.end());
    std::printf("  %s, %.2f ms (%.2f-%.2f)\n", what, Median(times), *low, *high);
}

// The game's median over a floor's, against the goal of 1.25x.
void ReportRatio(const char* what, const std::vector<double>& times, const std::vector<double>& floor, const char* floorName) {
    const double ratio = Median(times) / Median(floor);
    std::printf("  %-44s %6.2fx  (1.25, %s) %s\n", what, ratio, floorName, ratio <= 1.25 ? "met" : "NOT MET");
}

}  // namespace

int main(int argc, char* argv[]) {
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "vermo_click_bench needs an X display\n");
        return 1;
    }
    XInitThreads();
    qputenv("QT_QPA_PLATFORM", "xcb");
    std::string pattern = (std::filesystem::temp_directory_path() / "vermo-click-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    const std::string folder = pattern;

    std::vector<double> whole, one, server, filling, bareCell;
    std::thread clicks;
    app::QtStart start;
    start.system = [&folder] { return std::make_unique<ClickSystem>(folder); };
    start.shown = [&](forms::frmMine& window) {
        clicks = std::thread([&window, &whole, &one, &server, &filling, &bareCell] {
            Clicker clicker(window);
            whole = clicker.Run(true);
            clicker.CheckScreenShowsTheField();
            one = clicker.Run(false);
            server = clicker.ServerCopies(Side * m::CELL_PIXELS, Side * m::CELL_PIXELS, 0);
            filling = clicker.ServerCopies(Side * m::CELL_PIXELS, Side * m::CELL_PIXELS, qtui::RowWorkers::Parts());
            bareCell = clicker.BareCellClicks();
            clicker.End();
        });
    };
    const int status = app::RunQtGame(argc, argv, start);
    clicks.join();
    std::filesystem::remove_all(folder);

    std::printf("\nGoals of the click, on the screen (median, at most):\n");
    Report("release opening all of a 181 x 181 field", whole, 8.0);
    Report("release opening one cell of it", one, 1.0);
    if (!server.empty()) ReportFloor("of which no client can save: the X server's own copy of such a field", server);
    if (!filling.empty()) {
        // The floor of the whole-field click: a bare client of the same server making the same
        // pixels during the click, on the game's number of threads, and sending them in bands.
        char what[96];
        std::snprintf(what, sizeof what, "a bare client filling each band on %d thread%s and sending it", qtui::RowWorkers::Parts(),
                      qtui::RowWorkers::Parts() == 1 ? "" : "s");
        ReportFloor(what, filling);
        ReportRatio("release opening all of it / the bare client", whole, filling, "the bare client's filling above");
    }
    if (!bareCell.empty()) {
        ReportFloor("a bare client's release painting one cell", bareCell);
        ReportRatio("release opening one cell / the bare client", one, bareCell, "the bare client's cell above");
    }
    return status;
}
