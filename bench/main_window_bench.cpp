// The main window's start and its heaviest move, each beside the bare Qt work it cannot do
// without: a bare window, and the same pictures drawn with one QPainter.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstring>
#include <memory>

#include "core/mdlFunctions.h"
#include "ui/frmMine.h"
#include "platform/system.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/row_workers.h"
#include "backends/qt/qt_system.h"

namespace {

namespace m = mdlFunctions;

// An application object; the game's own is set up as the program sets it up. A process holds
// one at a time, so each start-up measured makes its own.
class Application {
public:
    explicit Application(bool game = true) : app_(argc_, argv_) {
        if (game) qtui::SetUpApplication();
    }

private:
    int argc_ = 1;
    char name_[12] = "vermo_bench";
    char* argv_[2] = {name_, nullptr};
    QApplication app_;
};

// Counts the paint events of one window and its children.
class PaintWatch final : public QObject {
public:
    explicit PaintWatch(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool Painted() const { return painted_; }

    // Runs the event loop's pending work until the window has painted once.
    void WaitForFirstFrame() {
        for (int round = 0; round < 1000 && !painted_; ++round) QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget != nullptr && widget->window() == window_) painted_ = true;
        }
        return false;
    }

private:
    QWidget* window_;
    bool painted_ = false;
};

void BM_BareQtWindow(benchmark::State& state) {
    for (auto _ : state) {
        Application app(false);
        QMainWindow window;
        for (const char* title : {"&Игра", "&Лучшие игроки", "&?"}) window.menuBar()->addAction(title);
        window.setCentralWidget(new QWidget(&window));
        PaintWatch watch(&window);
        window.show();
        watch.WaitForFirstFrame();
        if (!watch.Painted()) state.SkipWithError("no frame painted");
    }
}
BENCHMARK(BM_BareQtWindow)->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        Application app;
        qtui::QtSystem system([] {});
        platform::SetSystem(&system);
        m::ResetRecord();
        forms::frmMine window;
        auto& form = static_cast<qtui::QtForm&>(window.Form());
        PaintWatch watch(form.Window());
        window.Show();
        watch.WaitForFirstFrame();
        if (!watch.Painted()) state.SkipWithError("no frame painted");
        platform::SetSystem(nullptr);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

int Side(const benchmark::State& state) { return static_cast<int>(std::lround(std::sqrt(double(state.range(0))))); }

// An opened cell of a mine-free field as the field shows it: the opened tile over the closed
// cell, whose right and bottom edges make the grid lines.
QImage OpenedCellOf(qtui::QtSystem& system) {
    QImage made = qtui::ImageOf(system.LoadPicture("picNull")).convertToFormat(qtui::SurfaceFormat);
    qtui::CopyImage(made, qtui::ImageOf(system.LoadPicture("imgNullMine")), 0, 0);
    return made;
}

// Every pixel of the `side` x `side` cells at the top left of `image` is of an opened cell.
bool ShowsOpenedField(const QImage& image, const QImage& cell, int side) {
    if (image.width() < side * cell.width() || image.height() < side * cell.height()) return false;
    for (int y = 0; y < side * cell.height(); ++y)
        for (int x = 0; x < side * cell.width(); ++x)
            if (image.pixel(x, y) != cell.pixel(x % cell.width(), y % cell.height())) return false;
    return true;
}

// The release wins a custom game; its message box would wait for a player.
class NoMessages final : public qtui::QtSystem {
public:
    NoMessages() : QtSystem([] {}) {}
    void MsgBox(const std::string&, const std::string&) override {}
};

// The main window, set for a custom field of the benchmark's size without a mine, so that a
// release on its first cell opens all of it.
struct MineFreeWindow {
    explicit MineFreeWindow(const benchmark::State& state) : side(Side(state)) {
        platform::SetSystem(&system);
        m::ResetRecord();
        window = std::make_unique<forms::frmMine>();
        window->Show();
        m::intLevel = 4;
        m::intNewWidth = m::intNewHeight = static_cast<std::int16_t>(side);
        m::intNewMines = 0;
    }
    ~MineFreeWindow() { platform::SetSystem(nullptr); }

    QWindow* Handle() const { return Form().Window()->windowHandle(); }
    QWidget* Field() const { return static_cast<qtui::QtPictureBox*>(window->Controls().picGame)->ClientWidget(); }
    // Inside the first cell, in the window's pixels.
    QPoint FirstCell() const { return Field()->mapTo(Form().Window(), QPoint(8, 8)); }
    // The last cell's corner: white on a closed tile, grey on an opened one.
    unsigned LastShown() const {
        const QPoint last((side - 1) * m::CELL_PIXELS, (side - 1) * m::CELL_PIXELS);
        return static_cast<qtui::SurfaceClient*>(Field())->Image().pixel(last) & 0xFFFFFFu;
    }

    qtui::QtForm& Form() const { return static_cast<qtui::QtForm&>(window->Form()); }

    Application app;
    NoMessages system;
    const int side;
    std::unique_ptr<forms::frmMine> window;
};

void BM_ReleaseOpensField(benchmark::State& state) {
    MineFreeWindow game(state);
    const QPoint at = game.FirstCell();
    const int side = game.side;
    for (auto _ : state) {
        state.PauseTiming();
        m::NewGame();
        QCoreApplication::processEvents();
        if (m::arrCells(side, side) != m::CELL_CLOSED || game.LastShown() != 0xFFFFFFu) {
            state.SkipWithError("the new game's field is not closed");
            break;
        }
        QTest::mousePress(game.Handle(), Qt::LeftButton, {}, at);
        state.ResumeTiming();
        QTest::mouseRelease(game.Handle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();  // the surface repaints what changed
        // The image takes the paints a little after the window has them: still the release's work.
        const unsigned shown = game.LastShown();
        state.PauseTiming();
        if (m::arrCells(side, side) != m::CELL_EMPTY || shown == 0xFFFFFFu) {
            state.SkipWithError("the release did not open the whole field");
            break;
        }
        state.ResumeTiming();
    }
    // What the floors paint is what the release shows.
    if (!ShowsOpenedField(static_cast<qtui::SurfaceClient*>(game.Field())->Image(), OpenedCellOf(game.system), side))
        state.SkipWithError("the field does not show opened cells");
}
BENCHMARK(BM_ReleaseOpensField)->Arg(32761)->Unit(benchmark::kMillisecond)->Repetitions(5);

// F3 on a field the release opened whole: a new game closes and repaints every cell of it.
void BM_NewGameOnOpenedField(benchmark::State& state) {
    MineFreeWindow game(state);
    m::NewGame();
    QCoreApplication::processEvents();
    const QPoint at = game.FirstCell();
    const int side = game.side;
    for (auto _ : state) {
        state.PauseTiming();
        QTest::mouseClick(game.Handle(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        if (m::arrCells(side, side) != m::CELL_EMPTY || game.LastShown() == 0xFFFFFFu) {
            state.SkipWithError("the release did not open the whole field");
            break;
        }
        state.ResumeTiming();
        game.window->mnuGameNew->Click();  // what F3 calls
        QCoreApplication::processEvents();  // the surface repaints the field
        const unsigned shown = game.LastShown();
        state.PauseTiming();
        if (m::arrCells(side, side) != m::CELL_CLOSED || m::arrCells(1, 1) != m::CELL_CLOSED || shown != 0xFFFFFFu) {
            state.SkipWithError("F3 did not close the whole field");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NewGameOnOpenedField)->Arg(32761)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The opened tile, an opened cell as the field shows it (the tile over the closed cell's grid
// lines) and an image of a whole field, for the bare paints.
struct BareField {
    explicit BareField(const benchmark::State& state)
        : tile(qtui::ImageOf(system.LoadPicture("imgNullMine"))), cell(OpenedCell()), side(Side(state)),
          surface(side * 17, side * 17, qtui::SurfaceFormat) {}

    QImage OpenedCell() { return OpenedCellOf(system); }
    bool ShowsField(const QImage& window) const { return ShowsOpenedField(window, cell, side); }

    Application app;
    qtui::QtSystem system{[] {}};
    const QImage tile;
    const QImage cell;
    const int side;
    QImage surface;
};

void BM_BarePaint(benchmark::State& state) {
    BareField field(state);
    for (auto _ : state) {
        QPainter painter(&field.surface);
        for (int i = 0; i < field.side; ++i)
            for (int j = 0; j < field.side; ++j) painter.drawImage(QPoint(i * 17, j * 17), field.tile);
        painter.end();
        benchmark::DoNotOptimize(field.surface.constBits());
    }
}
BENCHMARK(BM_BarePaint)->Arg(32761)->Unit(benchmark::kMillisecond);

// The floor of a release that opens the whole field: every opened cell copied into the
// surface's image row by row, in the order the image lies in memory, grid lines and all, and
// the image copied once to the window.
void BM_PaintFloor(benchmark::State& state) {
    BareField field(state);
    QImage window(field.surface.size(), qtui::SurfaceFormat);
    // A cell's row as a fixed size, so its copy is inlined rather than called.
    constexpr int cellPixels = m::CELL_PIXELS;
    constexpr std::size_t cellBytes = cellPixels * 4;
    if (field.cell.width() != cellPixels || field.cell.height() != cellPixels) state.SkipWithError("not a cell's picture");
    for (auto _ : state) {
        for (int j = 0; j < field.side; ++j)
            for (int y = 0; y < cellPixels; ++y) {
                uchar* to = field.surface.scanLine(j * cellPixels + y);
                const uchar* from = field.cell.constScanLine(y);
                for (int i = 0; i < field.side; ++i, to += cellBytes) std::memcpy(to, from, cellBytes);
            }
        QPainter painter(&window);
        painter.drawImage(0, 0, field.surface);
        painter.end();
        benchmark::DoNotOptimize(window.constBits());
    }
    if (!field.ShowsField(window)) state.SkipWithError("the window does not show the opened field");
}
BENCHMARK(BM_PaintFloor)->Arg(32761)->Unit(benchmark::kMillisecond)->Repetitions(5);

// The same floor on as many cores as the release shares its rows among, each core taking a
// band of cell rows: it puts each pixel row of its band together in the surface's image and
// copies it to the window while the row is still in its cache.
void BM_PaintFloorOnCores(benchmark::State& state) {
    BareField field(state);
    QImage window(field.surface.size(), qtui::SurfaceFormat);
    constexpr int cellPixels = m::CELL_PIXELS;
    constexpr std::size_t cellBytes = cellPixels * 4;
    if (field.cell.width() != cellPixels || field.cell.height() != cellPixels) state.SkipWithError("not a cell's picture");
    qtui::RowWorkers workers;
    const int parts = qtui::RowWorkers::Parts();
    uchar* const surface = field.surface.bits();
    uchar* const shown = window.bits();
    const qsizetype stride = field.surface.bytesPerLine();
    const auto rowBytes = static_cast<std::size_t>(field.surface.width()) * 4;
    for (auto _ : state) {
        workers.Run(parts, [&](int part) {
            for (int j = field.side * part / parts; j < field.side * (part + 1) / parts; ++j)
                for (int y = 0; y < cellPixels; ++y) {
                    const qsizetype line = (j * cellPixels + y) * stride;
                    uchar* to = surface + line;
                    const uchar* from = field.cell.constScanLine(y);
                    for (int i = 0; i < field.side; ++i, to += cellBytes) std::memcpy(to, from, cellBytes);
                    std::memcpy(shown + line, surface + line, rowBytes);
                }
        });
        benchmark::DoNotOptimize(window.constBits());
    }
    if (!field.ShowsField(window)) state.SkipWithError("the window does not show the opened field");
    state.counters["cores"] = parts;
}
BENCHMARK(BM_PaintFloorOnCores)->Arg(32761)->Unit(benchmark::kMillisecond)->Repetitions(5)->UseRealTime();

}  // namespace
