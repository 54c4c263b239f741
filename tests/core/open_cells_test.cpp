// The cascade's results: which cells open, to what state, and what each one is painted with.

#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;
using testsupport::FieldText;
using testsupport::Paint;

using testsupport::Cell;

// One opening and what it must leave behind. The texts hold one string per row, and cells count
// from 1 as column, then row: start {2, 1} in NumberedStartOpensAlone is the second character of
// the first string, where painted has its 'p'. cells and painted must have the same shape, since
// ExpectedPaints indexes one by the other's sizes.
struct CascadeCase {
    const char* name;
    FieldText field;            // see game_fixture.h
    // Their paints and their effect on the mines-left count stay out of the comparison, because
    // the test takes its marks after them.
    std::vector<Cell> earlier;  // openings before the one under test
    Cell start;
    FieldText cells;            // arrCells afterwards, as CellsText
    FieldText painted;          // 'p' where this opening paints a cell
    // A flag the region reaches on a numbered cell stays and adds nothing here, as in
    // FlagOnTheBorderStays.
    int flagsTaken;             // flags the cascade turned into empty cells
};

// The paints the opening must make: column by column, each column from the top.
std::vector<Paint> ExpectedPaints(const CascadeCase& t) {
    FieldText painted = t.cells;  // the final state where painted, '-' elsewhere
    // A cell opened earlier still has its state in cells but must yield no paint, so the mask
    // hides it: in EarlierRegionLeftAlone " 2#2 " under "pp..." becomes " 2---".
    for (std::size_t j = 0; j < painted.size(); ++j)
        for (std::size_t i = 0; i < painted[j].size(); ++i)
            if (t.painted[j][i] != 'p') painted[j][i] = '-';
    return testsupport::ColumnByColumn(painted, [](char c) -> const char* {
        static const char* const numbers[] = {"picNumber0", "picNumber1", "picNumber2", "picNumber3",
                                              "picNumber4", "picNumber5", "picNumber6", "picNumber7"};
        // Picture numbers run one behind the mine count: '1' gives picNumber0, and the '8' of
        // EightMinesAround gives picNumber7.
        if (c >= '1' && c <= '8') return numbers[c - '1'];
        if (c == 'F') return "imgFlag";
        // An empty cell ends here. A '#' would get the same picture, so a cell that stays covered
        // must not be marked 'p' in the table.
        return c == '-' ? nullptr : "imgNullMine";
    });
}

// GoogleTest finds this through the argument's namespace and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const CascadeCase& c, std::ostream* os) { *os << c.name; }

// GameTest already brings the testing::Test base, so only the parameter interface is added;
// TestWithParam would bring that base a second time.
class Cascade : public testsupport::GameTest, public ::testing::WithParamInterface<CascadeCase> {};

TEST_P(Cascade, OpensTheRegionAndPaintsItInSweepOrder) {
    const CascadeCase& t = GetParam();
    testsupport::LayField(t.field);
    // These must come before the three marks below, or their paints would count as made by the
    // opening under test.
    for (const Cell& e : t.earlier) m::OpenCells(e.i, e.j);
    const std::int16_t minesLeft = m::intMinesLeft;
    const std::size_t fieldFrom = Field().Log().size();
    const std::size_t minesFrom = Mines().Log().size();

    m::OpenCells(t.start.i, t.start.j);

    EXPECT_EQ(testsupport::CellsText(), t.cells);
    // The whole sequence is compared, so a cell painted twice, left out or painted in the wrong
    // order fails even where the final states are right.
    EXPECT_EQ(Field().PaintsFrom(fieldFrom), ExpectedPaints(t));
    // Each flag taken away no longer counts against the mines; the display shows it once.
    EXPECT_EQ(m::intMinesLeft, minesLeft + t.flagsTaken);
    if (t.flagsTaken > 0) {
        // One paint for each of the three digits. Two flags taken in one cascade still make 3
        // paints, not 6.
        EXPECT_EQ(Mines().PaintsFrom(minesFrom).size(), 3u);
        // A count of 1 must read "001". The padding only works for a count whose text has at most
        // three characters, as the subtraction is unsigned.
        EXPECT_EQ(testsupport::DisplayText(Mines()), std::string(3 - std::to_string(m::intMinesLeft).size(), '0') +
                                                          std::to_string(m::intMinesLeft));
    } else {
        EXPECT_EQ(Mines().Log().size(), minesFrom) << "the mines-left display is left alone";
    }
}

// Neighbouring cases differ in one detail. With the mines in column 3, a flag in column 2 touches
// three of them and stays, while a flag in column 1 touches none and is emptied, which gives back
// one mine. NumberedBorderAroundAHollow has a covered cell that the region cannot reach through
// the ring of mines.
INSTANTIATE_TEST_SUITE_P(
    Table, Cascade,
    ::testing::Values(
        CascadeCase{"NumberedStartOpensAlone",
                    {"*...", "....", "...."}, {}, {2, 1},
                    {"#1##", "####", "####"},
                    {".p..", "....", "...."}, 0},
        CascadeCase{"CornerStart",
                    {"....", "....", "....", "...*"}, {}, {1, 1},
                    {"    ", "    ", "  11", "  1#"},
                    {"pppp", "pppp", "pppp", "ppp."}, 0},
        CascadeCase{"StartAgainstTheSweepOrder",
                    {"*...", "....", "....", "...."}, {}, {4, 4},
                    {"#1  ", "11  ", "    ", "    "},
                    {".ppp", "pppp", "pppp", "pppp"}, 0},
        CascadeCase{"NumberedBorderStopsTheRegion",
                    {"..*..", "..*..", "..*.."}, {}, {1, 1},
                    {" 2###", " 3###", " 2###"},
                    {"pp...", "pp...", "pp..."}, 0},
        CascadeCase{"DiagonalNumbersOpen",
                    {".....", ".....", "....*"}, {}, {1, 1},
                    {"     ", "   11", "   1#"},
                    {"ppppp", "ppppp", "pppp."}, 0},
        CascadeCase{"FlagOnTheBorderStays",
                    {"..*..", ".F*..", "..*.."}, {}, {1, 1},
                    {" 2###", " F###", " 2###"},
                    {"pp...", "pp...", "pp..."}, 0},
        CascadeCase{"FlagInsideTheRegionGoes",
                    {"..*..", "F.*..", "..*.."}, {}, {1, 1},
                    {" 2###", " 3###", " 2###"},
                    {"pp...", "pp...", "pp..."}, 1},
        CascadeCase{"TwoFlagsInsideTheRegion",
                    {"F....", ".....", ".F..*"}, {}, {3, 1},
                    {"     ", "   11", "   1#"},
                    {"ppppp", "ppppp", "pppp."}, 2},
        CascadeCase{"FlaggedNumberedStartKeepsItsFlag",
                    {"*...", ".F..", "...."}, {}, {2, 2},
                    {"####", "#F##", "####"},
                    {"....", ".p..", "...."}, 0},
        CascadeCase{"FlaggedEmptyStartOpensAndSpreads",
                    {"...*", "....", "F..."}, {}, {1, 3},
                    {"  1#", "  11", "    "},
                    {"ppp.", "pppp", "pppp"}, 1},
        CascadeCase{"FlagOnAMineIsNeverReached",
                    {"....", "....", "...M"}, {}, {1, 1},
                    {"    ", "  11", "  1F"},
                    {"pppp", "pppp", "ppp."}, 0},
        CascadeCase{"RegionReachesAnEarlierOpening",
                    {".....", ".....", "*...."}, {{2, 3}}, {5, 1},
                    {"     ", "11   ", "#1   "},
                    {"ppppp", "ppppp", ".pppp"}, 0},
        CascadeCase{"EarlierRegionLeftAlone",
                    {"..*..", "..*..", "..*.."}, {{5, 3}}, {1, 2},
                    {" 2#2 ", " 3#3 ", " 2#2 "},
                    {"pp...", "pp...", "pp..."}, 0},
        CascadeCase{"FieldWithoutMines",
                    {".....", ".....", ".....", "....."}, {}, {5, 4},
                    {"     ", "     ", "     ", "     "},
                    {"ppppp", "ppppp", "ppppp", "ppppp"}, 0},
        CascadeCase{"SingleCell", {"."}, {}, {1, 1}, {" "}, {"p"}, 0},
        CascadeCase{"NumberedBorderAroundAHollow",
                    {"***..", "*.*..", "***..", ".....", "....."}, {}, {5, 5},
                    {"###2 ", "###3 ", "###2 ", "2321 ", "     "},
                    {"...pp", "...pp", "...pp", "ppppp", "ppppp"}, 0},
        CascadeCase{"EightMinesAround",
                    {"***", "*.*", "***"}, {}, {2, 2},
                    {"###", "#8#", "###"},
                    {"...", ".p.", "..."}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
