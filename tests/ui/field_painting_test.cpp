// The field surface and the window fitted to each field, in twips as the formulas give them.

#include "tests/support/game_fixture.h"

namespace {

namespace m = mdlFunctions;

struct GeometryCase {
    const char* name;
    std::int16_t width, height;
    double fieldW, fieldH, windowW, windowH, panelW, faceLeft, timerLeft;
};

void PrintTo(const GeometryCase& c, std::ostream* os) { *os << c.name; }

class Geometry : public testsupport::GameTest, public ::testing::WithParamInterface<GeometryCase> {};

TEST_P(Geometry, FitsTheFieldAndTheWindow) {
    const GeometryCase& t = GetParam();
    m::intWidth = t.width;
    m::intHeight = t.height;

    m::DrawField();
    m::ArrangeForm();

    EXPECT_EQ(c.picGame->Width(), t.fieldW);
    EXPECT_EQ(c.picGame->Height(), t.fieldH);
    EXPECT_EQ(form->Width(), t.windowW);
    EXPECT_EQ(form->Height(), t.windowH);
    // The size the custom level dialog reckons with before the field exists.
    EXPECT_EQ(m::MainWindowSize(t.width, t.height).width, t.windowW);
    EXPECT_EQ(m::MainWindowSize(t.width, t.height).height, t.windowH);
    EXPECT_EQ(c.Picture1->Width(), t.panelW);
    EXPECT_EQ(c.imgControl->Left(), t.faceLeft);
    EXPECT_EQ(c.picTimer->Left(), t.timerLeft);
    // What stays as designed.
    EXPECT_EQ(c.picGame->Left(), 120);
    EXPECT_EQ(c.picGame->Top(), 840);
    EXPECT_EQ(c.Picture1->Height(), 615);
    EXPECT_EQ(c.picMines->Left(), 0);
    EXPECT_EQ(c.imgControl->Top(), 50);
    EXPECT_EQ(c.picTimer->Width(), 630);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Geometry,
    ::testing::Values(GeometryCase{"Level1", 9, 9, 2365, 2365, 2675, 4105, 2365, 957.5, 1675},
                      GeometryCase{"Level2", 16, 16, 4150, 4150, 4460, 5890, 4150, 1850, 3460},
                      GeometryCase{"Level3", 30, 16, 7720, 4150, 8030, 5890, 7720, 3635, 7030},
                      GeometryCase{"OneCell", 1, 1, 325, 325, 635, 2065, 325, -62.5, -365}),
    [](const auto& info) { return std::string(info.param.name); });

// Level 3 then level 1: everything shrinks back, the panel's controls follow its new width.
TEST_F(Geometry, FollowsASmallerField) {
    m::intWidth = 30;
    m::intHeight = 16;
    m::DrawField();
    m::ArrangeForm();
    m::intWidth = 9;
    m::intHeight = 9;
    m::DrawField();
    m::ArrangeForm();
    EXPECT_EQ(form->Width(), 2675);
    EXPECT_EQ(c.imgControl->Left(), 957.5);
    EXPECT_EQ(c.picTimer->Left(), 1675);
}

// The layout reads back what the field was given, not what the level would give.
TEST_F(Geometry, FollowsTheFieldsActualSize) {
    m::intWidth = 9;
    m::intHeight = 9;
    m::DrawField();
    c.picGame->SetWidth(2400);
    m::ArrangeForm();
    EXPECT_EQ(form->Width(), 2710);
    EXPECT_EQ(c.Picture1->Width(), 2400);
    EXPECT_EQ(c.imgControl->Left(), 975);
}

TEST_F(Geometry, DrawFieldClearsThenPaintsEveryCellClosedColumnByColumn) {
    m::intWidth = 3;
    m::intHeight = 2;
    c.picGame->PaintPicture(c.imgFlag->GetPicture(), 17, 0);  // left over from an earlier game

    m::DrawField();

    ASSERT_FALSE(Field().Log().empty());
    const std::size_t cls = Field().Log().size() - 7;
    EXPECT_EQ(Field().Log()[cls].kind, testsupport::SurfaceOp::Kind::Cls);
    const std::vector<testsupport::Paint> expected{
        testsupport::CellPaint("picNull", 1, 1), testsupport::CellPaint("picNull", 1, 2),
        testsupport::CellPaint("picNull", 2, 1), testsupport::CellPaint("picNull", 2, 2),
        testsupport::CellPaint("picNull", 3, 1), testsupport::CellPaint("picNull", 3, 2)};
    EXPECT_EQ(Field().PaintsSinceCls(), expected);
    // Beyond the last column the back colour shows.
    EXPECT_EQ(Field().TopAt(3 * 17 + 1, 1), "");
}

}  // namespace
