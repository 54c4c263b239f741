#pragma once
// The cascade as it was first written: a grid of marks and one full sweep of the field per
// cell, column by column, each column from the top, then a last sweep that paints. Slow on
// purpose and kept plain: the real OpenCells must give the same states and the same paints.

#include <cstdint>

namespace reference {

void OpenCellsBySweeps(std::int16_t column, std::int16_t row);

}  // namespace reference
