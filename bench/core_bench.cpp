// The cascade against the sweep it replaced and against a bare fill, plus the other per-game
// work: a new game and the painting of a fresh field. Fields are square and empty, opened
// from the corner, so the whole field opens; paints go to a surface that discards them.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
        ++painted;
        benchmark::DoNotOptimize(picture.Data());
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
    }
    // Taken as a real surface takes a batch.
    void PaintPictures(std::span<const PictureAt> paints) override {
        painted += static_cast<std::int64_t>(paints.size());
        benchmark::DoNotOptimize(paints.data());
    }

    // The paints that came, so a benchmark can check it timed the work it names.
    std::int64_t painted = 0;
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

    std::int64_t FieldPaints() const { return field_.painted; }
    void ForgetPaints() { field_.painted = 0; }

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

// Whether every cell of the field shows opened, and the surface took one paint per cell a time.
bool OpenedWhole(const Window& window, std::int64_t times, std::int64_t cells) {
    for (int i = 1; i <= m::intWidth; ++i)
        for (int j = 1; j <= m::intHeight; ++j)
            if (m::arrCells(i, j) != m::CELL_EMPTY) return false;
    return window.FieldPaints() == times * cells;
}

// Opening an opened empty field does the same work again: every cell is reached anew.
void OpenWholeField(benchmark::State& state, void (*open)(std::int16_t, std::int16_t)) {
    Window window;
    const auto [w, h] = FieldFor(state.range(0));
    window.EmptyField(w, h);
    window.ForgetPaints();
    for (auto _ : state) open(1, 1);
    if (!OpenedWhole(window, state.iterations(), state.range(0))) state.SkipWithError("the field was not opened whole");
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
    std::int32_t reached = 0;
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
            // One call per offset: offsets read from an array would be reloaded after each
            // byte store, which may alias it.
            const auto reach = [&](std::int32_t n) {
                if (!mark[n]) {
                    mark[n] = 1;
                    pending[tail++] = n;
                }
            };
            reach(c + d0), reach(c + d1), reach(c + d2), reach(c + d3);
            reach(c + d4), reach(c + d5), reach(c + d6), reach(c + d7);
        }
        benchmark::DoNotOptimize(cells.data());
        reached = tail;
    }
    if (reached != w * h || cells[static_cast<std::size_t>(w * stride + h)] != m::CELL_EMPTY)
        state.SkipWithError("the fill did not reach every cell");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FillFloor)->Arg(10000)->Arg(32761)->Repetitions(5);

// The mines around each of a column's `h` cells, from the columns left of it, its own and right
// of it, eight cells at a time where the processor can.
void CountColumn(const std::int16_t* l, const std::int16_t* c, const std::int16_t* r, std::uint8_t* to, int h) {
    int j = 1;
#if defined(__SSE2__)
    const __m128i mined = _mm_set1_epi16(1);
    const auto at = [mined](const std::int16_t* from) {
        return _mm_and_si128(_mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), mined), mined);
    };
    for (; j + 8 <= h + 1; j += 8) {
        const __m128i sum = _mm_add_epi16(
            _mm_add_epi16(_mm_add_epi16(at(l + j - 1), at(l + j)), _mm_add_epi16(at(l + j + 1), at(c + j - 1))),
            _mm_add_epi16(_mm_add_epi16(at(c + j + 1), at(r + j - 1)), _mm_add_epi16(at(r + j), at(r + j + 1))));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(to + j), _mm_packus_epi16(sum, sum));
    }
#endif
    for (; j <= h; ++j)
        to[j] = static_cast<std::uint8_t>((l[j - 1] == 1) + (l[j] == 1) + (l[j + 1] == 1) + (c[j - 1] == 1) + (c[j + 1] == 1) +
                                          (r[j - 1] == 1) + (r[j] == 1) + (r[j + 1] == 1));
}

// The other floor of the cascade, the least the same result costs: a scanline fill down runs of
// a column over the same framed grids. A column's mine counts are taken in memory order the
// first time the fill comes near it; then the states and one paint record per opened cell are
// written column by column, as the cascade hands them on.
void BM_ScanFillFloor(benchmark::State& state) {
    const auto [w, h] = FieldFor(state.range(0));
    const std::int32_t stride = h + 2;
    const auto framed = static_cast<std::size_t>((w + 2) * stride);
    const std::vector<std::int16_t> mines(framed, 0);
    std::vector<std::int16_t> cells(framed, m::CELL_CLOSED);
    std::vector<std::uint8_t> marks(framed), counts(framed), counted(static_cast<std::size_t>(w) + 2);
    std::vector<std::int32_t> seeds;
    seeds.reserve(static_cast<std::size_t>(w * h));
    std::int64_t painted = 0;
    // Handed on a block at a time, as the cascade hands its paints to the surface.
    std::array<platform::PictureBox::PictureAt, 512> paints;
    std::size_t inBlock = 0;
    const auto handOn = [&] {
        painted += static_cast<std::int64_t>(inBlock);
        benchmark::DoNotOptimize(paints.data());
        inBlock = 0;
    };
    const std::array<platform::Picture, 2> pictures{};  // the empty cell's and a number's
    for (auto _ : state) {
        std::fill(marks.begin(), marks.end(), std::uint8_t{1});
        for (int i = 1; i <= w; ++i) std::fill_n(marks.begin() + i * stride + 1, h, std::uint8_t{0});
        std::fill(counted.begin(), counted.end(), std::uint8_t{0});
        const std::int16_t* const mine = mines.data();
        std::int16_t* const cell = cells.data();
        std::uint8_t* const mark = marks.data();
        std::uint8_t* const count = counts.data();
        const auto countColumn = [&](int i) {
            if (i < 1 || i > w || counted[static_cast<std::size_t>(i)]) return;
            counted[static_cast<std::size_t>(i)] = 1;
            CountColumn(mine + (i - 1) * stride, mine + i * stride, mine + (i + 1) * stride, count + i * stride, h);
        };
        // A mark is 1 once reached, 2 once spread from: opened empty.
        const auto clearAt = [&](std::int32_t c) { return !mark[c] && count[c] == 0; };
        countColumn(1);
        seeds.assign(1, stride + 1);
        while (!seeds.empty()) {
            const std::int32_t seed = seeds.back();
            seeds.pop_back();
            if (mark[seed]) continue;
            std::int32_t top = seed, bottom = seed;
            while (clearAt(top - 1)) --top;
            while (clearAt(bottom + 1)) ++bottom;
            std::fill(mark + top, mark + bottom + 1, std::uint8_t{2});
            if (!mark[top - 1]) mark[top - 1] = 1;
            if (!mark[bottom + 1]) mark[bottom + 1] = 1;
            // Beside the run: each stretch of clear cells is one seed, the others are reached.
            const int i = seed / stride;
            for (const int beside : {i - 1, i + 1}) {
                countColumn(beside);
                const std::int32_t side = (beside - i) * stride;
                bool inStretch = false;
                for (std::int32_t c = top - 1 + side; c <= bottom + 1 + side; ++c) {
                    const bool clear = clearAt(c);
                    if (clear && !inStretch) seeds.push_back(c);
                    if (!mark[c] && !clear) mark[c] = 1;
                    inStretch = clear;
                }
            }
        }
        for (int i = 1; i <= w; ++i) {
            const float x = m::CellCorner(i);
            for (int j = 1; j <= h; ++j) {
                const std::int32_t c = i * stride + j;
                if (mark[c] == 2) {
                    cell[c] = m::CELL_EMPTY;
                    paints[inBlock++] = {&pictures[0], x, m::CellCorner(j)};
                } else if (mark[c] == 1) {
                    if (cell[c] != m::CELL_FLAG) cell[c] = count[c];
                    paints[inBlock++] = {&pictures[1], x, m::CellCorner(j)};
                } else {
                    continue;
                }
                if (inBlock == paints.size()) handOn();
            }
        }
        handOn();
        benchmark::DoNotOptimize(cells.data());
    }
    if (painted != state.iterations() * w * h || cells[static_cast<std::size_t>(w * stride + h)] != m::CELL_EMPTY)
        state.SkipWithError("the fill did not reach every cell");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScanFillFloor)->Arg(10000)->Arg(32761)->Repetitions(5);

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
