#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/mdlFunctions.h"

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

// Each cell of the region is visited once, from a queue, so the cost follows the region and the
// field rather than the square of the field. The result is that of sweeping the whole field
// once per cell: the states do not depend on the order cells are reached in, and the paints
// come in the same column-by-column order from the final marks. The grids and the marks share
// one framed layout, so a cell is one flat index and its neighbours lie at eight fixed offsets;
// the mine map's frame holds no mine and the marks' frame counts as reached, so nothing is
// bounds-tested. Indices are int32: a field may hold up to 32767 cells, and nothing here wraps.
void OpenCells(std::int16_t column, std::int16_t row) {
    const int width = intWidth;
    const int height = intHeight;
    const std::int32_t stride = static_cast<std::int32_t>(arrMines.Stride());
    const auto framed = static_cast<std::size_t>((width + 2) * stride);
    // Kept between calls, so a large field's cascade allocates nothing after the first.
    static std::vector<std::uint8_t> blnOpen;
    static std::vector<std::int32_t> pending;
    blnOpen.assign(framed, 0);
    std::fill_n(blnOpen.begin(), stride, std::uint8_t{1});
    std::fill_n(blnOpen.end() - stride, stride, std::uint8_t{1});
    for (int i = 1; i <= width; ++i) blnOpen[static_cast<std::size_t>(i * stride)] = blnOpen[static_cast<std::size_t>(i * stride + height + 1)] = 1;
    if (pending.size() < static_cast<std::size_t>(width * height)) pending.resize(static_cast<std::size_t>(width * height));

    // Left, upper left, above, upper right, right, lower right, below, lower left.
    const std::int32_t d0 = -stride, d1 = -stride - 1, d2 = -1, d3 = stride - 1, d4 = stride, d5 = stride + 1,
                       d6 = 1, d7 = -stride + 1;
    const std::int16_t* const mine = arrMines.Framed();
    std::int16_t* const cell = arrCells.Framed();
    // The cascade's front visits the grids out of memory order, and after a large repaint
    // they are far from the cache: a large field is fetched ahead in order.
    if (framed > 4096) {
        const std::size_t bytes = framed * sizeof(std::int16_t);
        for (std::size_t at = 0; at < bytes; at += 64) {
            __builtin_prefetch(reinterpret_cast<const char*>(mine) + at);
            __builtin_prefetch(reinterpret_cast<const char*>(cell) + at, 1);
        }
    }
    std::uint8_t* const mark = blnOpen.data();
    std::int32_t* const queue = pending.data();
    std::int32_t head = 0, tail = 0;
    const std::int32_t start = column * stride + row;
    mark[start] = 1;
    queue[tail++] = start;
    int flagsTaken = 0;
    while (head < tail) {
        const std::int32_t c = queue[head++];
        const int count = (mine[c + d0] == 1) + (mine[c + d1] == 1) + (mine[c + d2] == 1) + (mine[c + d3] == 1) +
                          (mine[c + d4] == 1) + (mine[c + d5] == 1) + (mine[c + d6] == 1) + (mine[c + d7] == 1);
        if (count != 0) {
            if (cell[c] != CELL_FLAG) cell[c] = static_cast<std::int16_t>(count);
            continue;
        }
        flagsTaken += cell[c] == CELL_FLAG;
        cell[c] = CELL_EMPTY;
        for (const std::int32_t d : {d0, d1, d2, d3, d4, d5, d6, d7})
            if (!mark[c + d]) {
                mark[c + d] = 1;
                queue[tail++] = c + d;
            }
    }

    MainWindowControls& w = frmMine();
    platform::PictureBox& field = *w.picGame;
    const OpenedPictures pictures(w);
    if (tail == 1) {
        field.PaintPicture(pictures.For(cell[start]), CellCorner(column), CellCorner(row));
    } else {
        // Handed over together: one call for the region instead of one per cell.
        static std::vector<platform::PictureBox::PictureAt> paints;
        paints.clear();
        for (int i = 1; i <= width; ++i) {
            const float x = CellCorner(i);
            const std::int32_t first = i * stride;
            for (int j = 1; j <= height; ++j)
                if (mark[first + j]) paints.push_back({&pictures.For(cell[first + j]), x, CellCorner(j)});
        }
        field.PaintPictures(paints);
    }

    // A flag the cascade takes away no longer counts against the mines.
    if (flagsTaken > 0) {
        intMinesLeft = static_cast<std::int16_t>(intMinesLeft + flagsTaken);
        ShowDigits(*w.picMines, DecimalText(intMinesLeft));
    }
}

}  // namespace mdlFunctions
