#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/mdlFunctions.h"

namespace mdlFunctions {

namespace {

struct Offset {
    int di;
    int dj;
};

// The neighbours in the order they are counted and marked: left, upper left, above, upper
// right, right, lower right, below, lower left.
constexpr Offset NEIGHBOURS[8] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

// A cell away from the field's edge has all eight neighbours inside, and a column is one
// height away in memory, so they are read without bounds tests.
bool Interior(int i, int j) { return i > 1 && i < intWidth && j > 1 && j < intHeight; }

std::int16_t MineNeighbours(int i, int j) {
    if (Interior(i, j)) {
        const std::int16_t* cell = &arrMines(i, j);
        const std::ptrdiff_t h = intHeight;
        return static_cast<std::int16_t>((cell[-h] == 1) + (cell[-h - 1] == 1) + (cell[-1] == 1) + (cell[h - 1] == 1) +
                                         (cell[h] == 1) + (cell[h + 1] == 1) + (cell[1] == 1) + (cell[-h + 1] == 1));
    }
    std::int16_t count = 0;
    for (const Offset& o : NEIGHBOURS) {
        const int ni = i + o.di;
        const int nj = j + o.dj;
        if (arrMines.Contains(ni, nj) && arrMines(ni, nj) == 1) ++count;
    }
    return count;
}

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

// Each cell of the region is visited once, from a stack, so the cost follows the region and the
// field rather than the square of the field. The result is that of sweeping the whole field
// once per cell: the states do not depend on the order cells are reached in, and the paints
// come in the same column-by-column order from the final marks. The marks carry a frame of one
// cell that counts as reached, so the fill steps to any neighbour without a bounds test.
// Counters are int: a field may hold up to 32767 cells, and nothing here is meant to wrap.
void OpenCells(std::int16_t column, std::int16_t row) {
    const int width = intWidth;
    const int height = intHeight;
    const std::ptrdiff_t stride = height + 2;
    // Kept between calls, so a large field's cascade allocates nothing after the first.
    static std::vector<std::uint8_t> blnOpen;
    static std::vector<std::int32_t> pending;
    const auto at = [stride](int i, int j) { return static_cast<std::size_t>(i * stride + j); };
    blnOpen.assign(at(width + 2, 0), 0);
    std::fill_n(blnOpen.begin(), stride, std::uint8_t{1});
    std::fill_n(blnOpen.end() - stride, stride, std::uint8_t{1});
    for (int i = 1; i <= width; ++i) blnOpen[at(i, 0)] = blnOpen[at(i, height + 1)] = 1;
    std::ptrdiff_t step[8];
    for (std::size_t n = 0; n < 8; ++n) step[n] = NEIGHBOURS[n].di * stride + NEIGHBOURS[n].dj;

    // A pending cell is its column and row in one number, column in the high half.
    blnOpen[at(column, row)] = 1;
    pending.assign(1, column << 16 | row);
    int flagsTaken = 0;
    while (!pending.empty()) {
        const int i = pending.back() >> 16;
        const int j = pending.back() & 0xFFFF;
        pending.pop_back();
        const std::int16_t c = MineNeighbours(i, j);
        std::int16_t& state = arrCells(i, j);
        if (c != 0) {
            if (state != CELL_FLAG) state = c;
            continue;
        }
        if (state == CELL_FLAG) ++flagsTaken;
        state = CELL_EMPTY;
        std::uint8_t* const mark = &blnOpen[at(i, j)];
        for (std::size_t n = 0; n < 8; ++n) {
            if (mark[step[n]]) continue;
            mark[step[n]] = 1;
            pending.push_back((i + NEIGHBOURS[n].di) << 16 | (j + NEIGHBOURS[n].dj));
        }
    }

    MainWindowControls& w = frmMine();
    platform::PictureBox& field = *w.picGame;
    const OpenedPictures pictures(w);
    for (int i = 1; i <= width; ++i)
        for (int j = 1; j <= height; ++j)
            if (blnOpen[at(i, j)])
                field.PaintPicture(pictures.For(arrCells(i, j)), CellCorner(i), CellCorner(j));

    // A flag the cascade takes away no longer counts against the mines.
    if (flagsTaken > 0) {
        intMinesLeft = static_cast<std::int16_t>(intMinesLeft + flagsTaken);
        ShowDigits(*w.picMines, DecimalText(intMinesLeft));
    }
}

}  // namespace mdlFunctions
