#pragma once
// A 1-based, column-first grid: element (i, j) is column i, row j. Columns are contiguous, so
// a sweep over columns outer and rows inner walks memory in order. The storage carries a frame
// of one value-initialised element on every side, never reachable through (i, j), so a fast
// pass can read all eight neighbours of any cell at fixed offsets without bounds tests.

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
          cells_(static_cast<std::size_t>(width + 2) * static_cast<std::size_t>(height + 2)) {
        assert(width >= 1 && height >= 1);
    }

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int i, int j) const { return i >= 1 && i <= width_ && j >= 1 && j <= height_; }

    T& operator()(int i, int j) { return cells_[Index(i, j)]; }
    const T& operator()(int i, int j) const { return cells_[Index(i, j)]; }

    // The framed storage: (i, j) lies at Stride() * i + j, for i in 0..Width() + 1 and j in
    // 0..Height() + 1; the frame holds 0 and stays so.
    std::ptrdiff_t Stride() const { return height_ + 2; }
    T* Framed() { return cells_.data(); }
    const T* Framed() const { return cells_.data(); }

private:
    std::size_t Index(int i, int j) const {
        assert(Contains(i, j) && "grid index out of range");
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(height_ + 2) + static_cast<std::size_t>(j);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<T> cells_;
};
