#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/mdlFunctions.h"
#include "core/paint_blocks.h"

namespace mdlFunctions {

namespace {

// The pictures of the opened states, taken from their holders once per call.
class OpenedPictures {
public:
    explicit OpenedPictures(const MainWindowControls& w)
        : flag_(w.imgFlag->GetPicture()), empty_(w.imgNullMine->GetPicture()) {
        for (std::size_t n = 0; n < numbers_.size(); ++n) numbers_[n] = w.picNumber[n]->GetPicture();
    }
    const platform::Picture& For(std::int16_t state) const {
        if (state >= 1 && state <= 8) return numbers_[static_cast<std::size_t>(state - 1)];
        return state == CELL_FLAG ? flag_ : empty_;
    }

private:
    std::array<platform::Picture, 8> numbers_;
    platform::Picture flag_;
    platform::Picture empty_;
};

}  // namespace

// The region is found a run at a time: a run is a stretch of one column, lying together in
// memory, of cells with no mine around them. Each run opens the cells around it, and the runs
// of such cells beside it spread in turn, so an empty field is a few hundred runs rather than a
// queue of every cell. The states do not depend on the order cells are reached in, and the
// paints come column by column from the final marks, as a sweep of the whole field would give.
// The grids and the marks share one framed layout, so a cell is one flat index and its
// neighbours lie at fixed offsets; the frame is never clear, so nothing spreads into it and
// nothing is bounds-tested. Indices are int32: a field may hold up to 32767 cells, and nothing
// here wraps.
// Its loops run at a speed that hangs on where they fall against the cache lines: a start of its
// own on a line keeps that from changing with whatever code is linked before it.
__attribute__((aligned(64))) void OpenCells(std::int16_t column, std::int16_t row) {
    const int width = intWidth;
    const int height = intHeight;
    const std::int32_t stride = static_cast<std::int32_t>(arrMines.Stride());
    const auto framed = static_cast<std::size_t>((width + 2) * stride);
    const std::int16_t* const mine = arrMines.Framed();
    std::int16_t* const cell = arrCells.Framed();
    const auto around = [mine, stride](std::int32_t c) {
        return (mine[c - stride - 1] == 1) + (mine[c - stride] == 1) + (mine[c - stride + 1] == 1) + (mine[c - 1] == 1) +
               (mine[c + 1] == 1) + (mine[c + stride - 1] == 1) + (mine[c + stride] == 1) + (mine[c + stride + 1] == 1);
    };
    const std::int32_t start = column * stride + row;
    MainWindowControls& w = frmMine();
    platform::PictureBox& field = *w.picGame;
    const OpenedPictures pictures(w);
    if (const int count = around(start); count != 0) {
        // A cell with a mine beside it opens alone.
        if (cell[start] != CELL_FLAG) cell[start] = static_cast<std::int16_t>(count);
        field.PaintPicture(pictures.For(cell[start]), CellCorner(column), CellCorner(row));
        TellCellsChanged(column, row, column, row);
        return;
    }

    // What the cascade knows of a cell. A clear cell has no mine around it and is not yet
    // spread from; a reached one is opened and shows its count.
    enum : std::uint8_t { Unreached, Clear, Reached, Spread };
    // Kept between calls, so a large field's cascade allocates nothing after the first.
    static std::vector<std::uint8_t> marks, looked;
    static std::vector<std::int32_t> seeds;
    marks.assign(framed, Unreached);
    looked.assign(static_cast<std::size_t>(width) + 2, 0);
    std::uint8_t* const mark = marks.data();
    // After a large repaint the grids are far from the cache, and the states are written a
    // few bytes at a time: a large field's grids are asked for ahead, many lines at once.
    if (framed > 4096) {
        const std::size_t bytes = framed * sizeof(std::int16_t);
        for (std::size_t at = 0; at < bytes; at += 64) {
            __builtin_prefetch(reinterpret_cast<const char*>(mine) + at);
            __builtin_prefetch(reinterpret_cast<const char*>(cell) + at, 1);
        }
    }
    // Which cells of a column have no mine around them, looked at once and in memory order when
    // the cascade first comes near the column, so it then knows a clear cell by one load. The
    // mine map's frame holds no mine; the frame's own marks stay unreached.
    int firstColumn = column, lastColumn = column;
    const auto look = [&](int i) {
        if (i < 1 || i > width || looked[static_cast<std::size_t>(i)]) return;
        looked[static_cast<std::size_t>(i)] = 1;
        firstColumn = std::min(firstColumn, i), lastColumn = std::max(lastColumn, i);
        const std::int32_t first = i * stride;
        const std::int16_t* const left = mine + first - stride;
        const std::int16_t* const here = mine + first;
        const std::int16_t* const right = mine + first + stride;
        int j = 1;
#if defined(__SSE2__)
        // Eight cells at a time: a column of the largest field is a few hundred.
        static_assert(Unreached == 0 && Clear == 1);
        const __m128i mined = _mm_set1_epi16(1), clear = _mm_set1_epi8(Clear);
        const auto at = [mined](const std::int16_t* from) {
            return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), mined);
        };
        for (; j + 8 <= height + 1; j += 8) {
            const __m128i any = _mm_or_si128(
                _mm_or_si128(_mm_or_si128(at(left + j - 1), at(left + j)), _mm_or_si128(at(left + j + 1), at(here + j - 1))),
                _mm_or_si128(_mm_or_si128(at(here + j + 1), at(right + j - 1)), _mm_or_si128(at(right + j), at(right + j + 1))));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(mark + first + j), _mm_andnot_si128(_mm_packs_epi16(any, any), clear));
        }
#endif
        for (; j <= height; ++j) {
            const bool mined = (left[j - 1] == 1) | (left[j] == 1) | (left[j + 1] == 1) | (here[j - 1] == 1) |
                               (here[j + 1] == 1) | (right[j - 1] == 1) | (right[j] == 1) | (right[j + 1] == 1);
            mark[first + j] = mined ? Unreached : Clear;
        }
    };

    look(column);
    seeds.assign(1, start);
    while (!seeds.empty()) {
        const std::int32_t seed = seeds.back();
        seeds.pop_back();
        if (mark[seed] != Clear) continue;  // spread from since, by a run that took it in
        std::int32_t top = seed, bottom = seed;
        while (mark[top - 1] == Clear) --top;
        while (mark[bottom + 1] == Clear) ++bottom;
        std::fill(mark + top, mark + bottom + 1, Spread);
        if (mark[top - 1] == Unreached) mark[top - 1] = Reached;
        if (mark[bottom + 1] == Unreached) mark[bottom + 1] = Reached;
        // Beside the run, and one row past each end: each stretch of clear cells is one seed.
        const int i = seed / stride;
        for (const int beside : {i - 1, i + 1}) {
            look(beside);
            const std::int32_t side = (beside - i) * stride;
            bool inStretch = false;
            for (std::int32_t c = top - 1 + side; c <= bottom + 1 + side; ++c) {
                const bool clear = mark[c] == Clear;
                if (clear && !inStretch) seeds.push_back(c);
                inStretch = clear;
                if (mark[c] == Unreached) mark[c] = Reached;
            }
        }
    }

    int flagsTaken = 0;
    // Handed over a block at a time rather than one call per cell.
    PaintBlocks paints(field);
    for (int i = firstColumn; i <= lastColumn; ++i) {
        const float x = CellCorner(i);
        const std::int32_t first = i * stride;
        for (int j = 1; j <= height; ++j) {
            const std::int32_t c = first + j;
            if (mark[c] == Spread) {
                flagsTaken += cell[c] == CELL_FLAG;
                cell[c] = CELL_EMPTY;
            } else if (mark[c] == Reached) {
                if (cell[c] != CELL_FLAG) cell[c] = static_cast<std::int16_t>(around(c));
            } else {
                continue;
            }
            paints.Add(pictures.For(cell[c]), x, CellCorner(j));
        }
    }
    paints.Flush();
    TellCellsChanged(firstColumn, 1, lastColumn, height);

    // A flag the cascade takes away no longer counts against the mines.
    if (flagsTaken > 0) {
        intMinesLeft = static_cast<std::int16_t>(intMinesLeft + flagsTaken);
        ShowDigits(*w.picMines, DecimalText(intMinesLeft));
    }
}

}  // namespace mdlFunctions
