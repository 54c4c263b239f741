#pragma once
// A 1-based, column-first grid: element (i, j) is column i, row j. Columns are contiguous, so
// a sweep over columns outer and rows inner walks memory in order.

#include <cassert>
#include <cstddef>
#include <vector>

template <typename T>
class Grid {
public:
    Grid() = default;
    // Every element value-initialised (0, false).
    Grid(int width, int height)
        : width_(width), height_(height),
          cells_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        assert(width >= 1 && height >= 1);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int i, int j) const { return i >= 1 && i <= width_ && j >= 1 && j <= height_; }

    T& operator()(int i, int j) { return cells_[Index(i, j)]; }
    const T& operator()(int i, int j) const { return cells_[Index(i, j)]; }

private:
    std::size_t Index(int i, int j) const {
        assert(Contains(i, j) && "grid index out of range");
        return static_cast<std::size_t>(i - 1) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(j - 1);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<T> cells_;
};
