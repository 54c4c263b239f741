// The cascade against the sweep it replaces, on thousands of random fields: the same states in
// arrCells and the same paints in the same order, whatever the size, density, flags and earlier
// openings.

#include <random>

#include "core/reference_sweep.h"
#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;

class CascadeAgainstSweeps : public testsupport::GameTest {
protected:
    std::mt19937 random{20240601};

    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(random); }

    // A field of the given size with about `density` of its cells mined and `flags` of its
    // cells flagged, mines and safe cells alike; at least one cell stays safe to start from.
    void LayRandomField(int width, int height, double density, double flags) {
        m::intWidth = static_cast<std::int16_t>(width);
        m::intHeight = static_cast<std::int16_t>(height);
        m::arrMines = Grid<std::int16_t>(width, height);
        m::arrCells = Grid<std::int16_t>(width, height);
        for (int i = 1; i <= width; ++i)
            for (int j = 1; j <= height; ++j) {
                m::arrMines(i, j) = Chance(density) ? 1 : 0;
                m::arrCells(i, j) = Chance(flags) ? m::CELL_FLAG : m::CELL_CLOSED;
            }
        m::arrMines(Uniform(1, width), Uniform(1, height)) = 0;
    }

    // A random safe cell that is closed or flagged, as the field's release handler would open.
    bool PickStart(std::int16_t& column, std::int16_t& row) {
        std::vector<std::pair<int, int>> candidates;
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j)
                if (m::arrMines(i, j) == 0 && m::arrCells(i, j) <= 0) candidates.emplace_back(i, j);
        if (candidates.empty()) return false;
        const auto [i, j] = candidates[static_cast<std::size_t>(Uniform(0, static_cast<int>(candidates.size()) - 1))];
        column = static_cast<std::int16_t>(i);
        row = static_cast<std::int16_t>(j);
        return true;
    }

    static int Flags() {
        int flags = 0;
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j) flags += m::arrCells(i, j) == m::CELL_FLAG;
        return flags;
    }
};

TEST_F(CascadeAgainstSweeps, GiveTheSameStatesAndPaintsOnRandomFields) {
    constexpr int kCases = 3000;
    const double densities[] = {0.0, 0.05, 0.15, 0.3, 0.6, 1.0};
    const double flagShares[] = {0.0, 0.0, 0.05, 0.3};
    for (int k = 0; k < kCases; ++k) {
        // Mostly small fields, where the edges matter most; some up to 40 x 40.
        const int width = Chance(0.7) ? Uniform(1, 12) : Uniform(1, 40);
        const int height = Chance(0.7) ? Uniform(1, 12) : Uniform(1, 40);
        const double density = densities[Uniform(0, 5)];
        LayRandomField(width, height, density, flagShares[Uniform(0, 3)]);

        std::int16_t column = 0, row = 0;
        for (int earlier = Uniform(0, 3); earlier > 0; --earlier)
            if (PickStart(column, row)) m::OpenCells(column, row);
        if (!PickStart(column, row)) continue;

        const Grid<std::int16_t> before = m::arrCells;
        const std::int16_t minesLeft = 500;
        m::intMinesLeft = minesLeft;
        const int flagsBefore = Flags();

        Field().Cls();
        Field().ForgetLog();
        reference::OpenCellsBySweeps(column, row);
        const testsupport::FieldText expectedCells = testsupport::CellsText();
        const std::vector<testsupport::Paint> expectedPaints = Field().PaintsFrom(0);
        ASSERT_EQ(m::intMinesLeft, minesLeft) << "the reference leaves the counter alone";

        m::arrCells = before;
        Field().Cls();
        Field().ForgetLog();
        m::OpenCells(column, row);

        SCOPED_TRACE(::testing::Message() << "case " << k << ": " << width << " x " << height << ", density "
                                          << density << ", start " << column << "," << row);
        ASSERT_EQ(testsupport::CellsText(), expectedCells);
        ASSERT_EQ(Field().PaintsFrom(0), expectedPaints);
        ASSERT_EQ(m::intMinesLeft, minesLeft + (flagsBefore - Flags()));
    }
}

// The largest fields the game allows, where a 16-bit pass count or cell counter would wrap.
TEST_F(CascadeAgainstSweeps, OpensTheWholeOfTheLargestFields) {
    const std::pair<int, int> sizes[] = {{1927, 17}, {181, 181}, {17, 1927}};
    for (const auto& [width, height] : sizes) {
        LayRandomField(width, height, 0.0, 0.0);
        Field().Cls();
        Field().ForgetLog();
        m::OpenCells(static_cast<std::int16_t>(width), static_cast<std::int16_t>(height));
        int empty = 0;
        for (int i = 1; i <= width; ++i)
            for (int j = 1; j <= height; ++j) empty += m::arrCells(i, j) == m::CELL_EMPTY;
        EXPECT_EQ(empty, width * height) << width << " x " << height;
        EXPECT_EQ(Field().PaintsFrom(0).size(), static_cast<std::size_t>(width * height));
    }
}

}  // namespace
