// The cascade against the sweep it replaced and against a bare fill, plus the other per-game
// work: a new game and the painting of a fresh field. Fields are square and empty, opened
// from the corner, so the whole field opens; paints go to a surface that discards them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/mdlFunctions.h"
#include "core/reference_sweep.h"
#include "backends/memory/memory_system.h"

namespace {

namespace m = mdlFunctions;

class DiscardingSurface final : public testsupport::TestGeometry<platform::PictureBox> {
public:
    void SetBorderStyle(platform::BorderStyle) override {}
    void SetBackColor(platform::Color) override {}
    void SetScaleMode(platform::ScaleMode) override {}
    void SetAutoRedraw(bool) override {}
    void SetAutoSize(bool) override {}
    platform::Picture GetPicture() const override { return {}; }
    void SetPicture(const platform::Picture&) override {}
    void Cls() override {}
    void PaintPicture(const platform::Picture& picture, float x, float y) override {
        benchmark::DoNotOptimize(picture.Data());
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
};

// The main window on the in-memory backend, its displays and field swapped for discarding ones.
class Window {
public:
    Window() {
        m::ResetRecord();
        system_.UseSeededRnd(1);
        form_ = system_.NewForm(nullptr);
        c_ = BuildMainWindowControls(*form_);
        c_.picGame = &field_;
        c_.picMines = &mines_;
        c_.picTimer = &timer_;
        m::BindMainWindow(&c_);
    }
    ~Window() {
        m::BindMainWindow(nullptr);
        m::ResetRecord();
    }

    // A custom field of the given size without mines.
    void EmptyField(int width, int height) {
        m::intLevel = 4;
        m::intNewWidth = static_cast<std::int16_t>(width);
        m::intNewHeight = static_cast<std::int16_t>(height);
        m::intNewMines = 0;
        m::NewGame();
    }

private:
    testsupport::TestSystem system_;
    std::unique_ptr<platform::Form> form_;
    MainWindowControls c_;
    DiscardingSurface field_, mines_, timer_;
};

// The benchmark's argument is the number of cells; 480 is level 3's 30 x 16.
std::pair<int, int> FieldFor(std::int64_t cells) {
    if (cells == 480) return {30, 16};
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(cells))));
    return {side, side};
}

// Opening an opened empty field does the same work again: every cell is reached anew.
void OpenWholeField(benchmark::State& state, void (*open)(std::int16_t, std::int16_t)) {
    Window window;
    const auto [w, h] = FieldFor(state.range(0));
    window.EmptyField(w, h);
    for (auto _ : state) open(1, 1);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenCells(benchmark::State& state) { OpenWholeField(state, m::OpenCells); }
// Goals are read from medians of repetitions, run interleaved with their floors by make bench.
BENCHMARK(BM_OpenCells)->Arg(81)->Arg(480)->Arg(10000)->Arg(32761)->Repetitions(5);

void BM_OpenCellsSweep(benchmark::State& state) { OpenWholeField(state, reference::OpenCellsBySweeps); }
BENCHMARK(BM_OpenCellsSweep)->Arg(81)->Arg(480)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The floor: a breadth-first fill of the whole field over an int16_t grid, nothing painted.
void BM_FloodFillBaseline(benchmark::State& state) {
    const auto [w, h] = FieldFor(state.range(0));
    std::vector<std::int16_t> marks(static_cast<std::size_t>(w * h));
    std::vector<int> queue(static_cast<std::size_t>(w * h));
    for (auto _ : state) {
        std::fill(marks.begin(), marks.end(), std::int16_t{0});
        std::size_t head = 0, tail = 0;
        marks[0] = 1;
        queue[tail++] = 0;
        while (head < tail) {
            const int cell = queue[head++];
            const int i = cell / h, j = cell % h;
            for (int di = -1; di <= 1; ++di)
                for (int dj = -1; dj <= 1; ++dj) {
                    const int ni = i + di, nj = j + dj;
                    if (ni < 0 || ni >= w || nj < 0 || nj >= h) continue;
                    std::int16_t& mark = marks[static_cast<std::size_t>(ni * h + nj)];
                    if (mark) continue;
                    mark = 1;
                    queue[tail++] = ni * h + nj;
                }
        }
        benchmark::DoNotOptimize(marks.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FloodFillBaseline)->Arg(10000)->Arg(32761);

// The true floor of the cascade: a breadth-first fill over grids framed by one cell, so
// neighbours are read at eight offsets fixed before the fill and with no bounds tests. Marks are
// bytes, the frame's marked as reached; the queue holds flat indices. Each reached cell counts
// its mines (an int16 map compared with 1) and takes its count or CELL_EMPTY, a flag kept on a
// numbered cell. The field is empty, so all of it opens.
void BM_FillFloor(benchmark::State& state) {
    const auto [w, h] = FieldFor(state.range(0));
    const std::int32_t stride = h + 2;
    const auto framed = static_cast<std::size_t>((w + 2) * stride);
    const std::vector<std::int16_t> mines(framed, 0);
    std::vector<std::int16_t> cells(framed, m::CELL_CLOSED);
    std::vector<std::uint8_t> marks(framed);
    std::vector<std::int32_t> queue(static_cast<std::size_t>(w * h));
    const std::int32_t d0 = -stride, d1 = -stride - 1, d2 = -1, d3 = stride - 1, d4 = stride, d5 = stride + 1,
                       d6 = 1, d7 = -stride + 1;
    for (auto _ : state) {
        std::fill(marks.begin(), marks.end(), std::uint8_t{1});
        for (int i = 1; i <= w; ++i) std::fill_n(marks.begin() + i * stride + 1, h, std::uint8_t{0});
        const std::int16_t* const mine = mines.data();
        std::int16_t* const cell = cells.data();
        std::uint8_t* const mark = marks.data();
        std::int32_t* const pending = queue.data();
        std::int32_t head = 0, tail = 0;
        const std::int32_t start = stride + 1;
        mark[start] = 1;
        pending[tail++] = start;
        while (head < tail) {
            const std::int32_t c = pending[head++];
            const int count = (mine[c + d0] == 1) + (mine[c + d1] == 1) + (mine[c + d2] == 1) + (mine[c + d3] == 1) +
                              (mine[c + d4] == 1) + (mine[c + d5] == 1) + (mine[c + d6] == 1) + (mine[c + d7] == 1);
            if (count != 0) {
                if (cell[c] != m::CELL_FLAG) cell[c] = static_cast<std::int16_t>(count);
                continue;
            }
            cell[c] = m::CELL_EMPTY;
            for (const std::int32_t d : {d0, d1, d2, d3, d4, d5, d6, d7})
                if (!mark[c + d]) {
                    mark[c + d] = 1;
                    pending[tail++] = c + d;
                }
        }
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillFloor)->Arg(10000)->Arg(32761)->Repetitions(5);

void BM_NewGame(benchmark::State& state) {
    Window window;
    m::intLevel = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) m::NewGame();
}
BENCHMARK(BM_NewGame)->DenseRange(1, 3)->ArgName("level");

void BM_DrawField(benchmark::State& state) {
    Window window;
    const auto [w, h] = FieldFor(state.range(0));
    window.EmptyField(w, h);
    for (auto _ : state) m::DrawField();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DrawField)->Arg(81)->Arg(480)->Arg(32761);

}  // namespace
