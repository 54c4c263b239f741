// The main window on the real Qt backend: where its controls land on each level, what the
// field's image shows after real presses and releases, the menu as the player sees it, and
// the two ways out.

#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "core/mdlFunctions.h"
#include "tests/backends/qt/qt_fixture.h"
#include "ui/frmMine.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"

namespace {

namespace m = mdlFunctions;
using platform::Sys;

// These casts are unchecked and hold only for controls made by the Qt backend. The frame is the
// whole control with its border, the client widget the part inside it: 158 against 154 pixels for
// the level one field.
QWidget* WidgetOf(platform::PictureBox* box) { return static_cast<qtui::QtPictureBox*>(box)->Frame(); }
QWidget* ClientOf(platform::PictureBox* box) { return static_cast<qtui::QtPictureBox*>(box)->ClientWidget(); }
// A reference to the control's live image, not a snapshot: what it shows changes with later
// paints, so compare it at once or copy it.
const QImage& ImageOf(platform::PictureBox* box) {
    return static_cast<qtui::SurfaceClient*>(ClientOf(box))->Image();
}
const QImage& Picture(std::string_view holder) { return qtui::ImageOf(Sys().LoadPicture(holder)); }

class MainWindow : public QtBackendTest {
protected:
    MainWindow() {
        // The game's state is kept in mdlFunctions, outside the window, and outlives a single
        // test, so this call comes before the window is built.
        m::ResetRecord();
        window_ = std::make_unique<forms::frmMine>();
        window_->Show();
    }
    ~MainWindow() override { window_.reset(); }

    qtui::QtForm& Form() { return static_cast<qtui::QtForm&>(window_->Form()); }
    MainWindowControls& C() { return window_->Controls(); }
    QAction* Action(platform::MenuItem* item) { return static_cast<qtui::QtMenuItem*>(item)->Action(); }

    // A new game whose mines lie exactly at `mines` (column, row), whatever the random source
    // chose.
    void NewGameWithMines(std::initializer_list<std::pair<int, int>> mines) {
        // The order matters: starting the game lays its own mines, so the field is cleared and
        // filled only afterwards. Columns and rows count from 1. The mines-left counter is not
        // touched and keeps the level's number, however many mines are given here.
        Action(window_->mnuGameNew)->trigger();
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j) m::arrMines(i, j) = 0;
        for (auto [i, j] : mines) m::arrMines(i, j) = 1;
    }

    // Press and release through the window system, at pixel (x, y) of the field.
    void Press(Qt::MouseButton button, QPoint at) {
        // The event goes to the native window, not straight to the field's widget, so Qt itself
        // picks the receiver as it would for a real mouse. That takes window coordinates, hence
        // mapTo.
        QTest::mousePress(Form().Window()->windowHandle(), button, {}, ClientOf(C().picGame)->mapTo(Form().Window(), at));
    }
    void Release(Qt::MouseButton button, QPoint at) {
        QTest::mouseRelease(Form().Window()->windowHandle(), button, {}, ClientOf(C().picGame)->mapTo(Form().Window(), at));
    }
    void Click(Qt::MouseButton button, int column, int row) {
        // Cells are 17 pixels wide and 8 more reaches the middle: column 5 covers 68 to 84 and is
        // hit at 76.
        const QPoint at((column - 1) * 17 + 8, (row - 1) * 17 + 8);
        Press(button, at);
        Release(button, at);
    }

    // Whether the field's image holds `holder`'s picture with its top-left at the cell's corner.
    bool CellShows(int column, int row, std::string_view holder) {
        const QImage& picture = Picture(holder);
        // Only an area of the picture's own size is compared, so a picture smaller than the cell
        // says nothing about the pixels beyond it.
        const QImage cell = ImageOf(C().picGame).copy((column - 1) * 17, (row - 1) * 17, picture.width(), picture.height());
        return cell == picture;
    }

    std::unique_ptr<forms::frmMine> window_;
};

// What one preset level must look like, in pixels. The menu item is a pointer to member because
// the table is built before any window exists. Field and panel are placed in the form's client
// area, face and timer inside the panel.
struct Layout {
    platform::MenuItem* forms::frmMine::*item;
    QRect field, panel;
    QPoint face, timer;
    QSize client;
};

void PrintTo(const Layout&, std::ostream* os) { *os << "a preset level"; }

class Levels : public MainWindow, public ::testing::WithParamInterface<Layout> {};

TEST_P(Levels, ControlsLandOnWholePixelsWhereTheLayoutPutsThem) {
    const Layout l = GetParam();
    Action(window_.get()->*l.item)->trigger();
    EXPECT_EQ(WidgetOf(C().picGame)->geometry(), l.field);
    EXPECT_EQ(WidgetOf(C().Picture1)->geometry(), l.panel);
    EXPECT_EQ(WidgetOf(C().picMines)->pos(), QPoint(0, 6));
    EXPECT_EQ(WidgetOf(C().picTimer)->pos(), l.timer);
    // The face's widget is found by what lies just inside its expected corner; its full rectangle
    // is then checked, since a widget merely covering that point would be found too.
    QWidget* face = ClientOf(C().Picture1)->childAt(l.face + QPoint(1, 1));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->geometry(), QRect(l.face, QSize(30, 29)));
    EXPECT_EQ(Form().Client()->size(), l.client);
    EXPECT_EQ(Form().Client()->y(), Form().MenuBar()->height());
}

// The field is 17 pixels a cell plus 5: 9 columns give 158, 16 give 277 and 30 give 515. The timer
// starts 46 pixels short of the panel's width (158 - 46 = 112), and the client is 14 wider than
// the field.
INSTANTIATE_TEST_SUITE_P(
    Presets, Levels,
    ::testing::Values(Layout{&forms::frmMine::mnuGameLevel1, {8, 56, 158, 158}, {8, 8, 158, 41}, {64, 3}, {112, 6}, {172, 224}},
                      Layout{&forms::frmMine::mnuGameLevel2, {8, 56, 277, 277}, {8, 8, 277, 41}, {123, 3}, {231, 6}, {291, 343}},
                      Layout{&forms::frmMine::mnuGameLevel3, {8, 56, 515, 277}, {8, 8, 515, 41}, {242, 3}, {469, 6}, {529, 343}}),
    [](const auto& info) { return "Level" + std::to_string(info.index + 1); });

TEST_F(MainWindow, StartsOnAnIdleFieldOfClosedTilesWithTheDisplaysAt010And000) {
    // Nine cells take 9 * 17 = 153 pixels, so one row and one column, at index 153, are left over
    // at the edges.
    EXPECT_EQ(ImageOf(C().picGame).size(), QSize(154, 154));
    for (int i = 1; i <= 9; ++i)
        for (int j = 1; j <= 9; ++j) ASSERT_TRUE(CellShows(i, j, "picNull")) << i << "," << j;
    // Beyond the last cell the field shows its back colour.
    EXPECT_EQ(ImageOf(C().picGame).pixel(153, 153), qRgb(0xC0, 0xC0, 0xC0));
    for (auto [display, digits] : {std::pair{C().picMines, "010"}, std::pair{C().picTimer, "000"}}) {
        const QImage& shown = ImageOf(display);
        for (int p = 0; p < 3; ++p) {
            const std::string holder = std::string("imgText") + digits[p];
            // Digits stand 13 pixels apart, and the last one is cut off where the display ends: in
            // a display 38 pixels wide the third would start at 26 and show 12 columns. The
            // expected digit is cut the same way.
            const QImage digit = Picture(holder).copy(0, 0, std::min(13, shown.width() - p * 13), shown.height());
            EXPECT_EQ(shown.copy(p * 13, 0, digit.width(), digit.height()), digit) << holder;
        }
    }
    // No game has been started yet, so a press must neither change the tile nor begin one.
    Press(Qt::LeftButton, {8, 8});
    EXPECT_TRUE(CellShows(1, 1, "picNull"));
    Release(Qt::LeftButton, {8, 8});
    EXPECT_FALSE(m::blnPlaying);
}

TEST_F(MainWindow, PressesAndReleasesOnTheFieldShowTheirPictures) {
    // With mines only in two opposite corners, opening the middle cell spreads over the rest of
    // the field.
    NewGameWithMines({{1, 1}, {9, 9}});
    // Pixel 71 lies in the fifth cell, which starts at 68. The release at (100, 3) falls in column
    // 6, row 1.
    Press(Qt::LeftButton, {17 * 4 + 3, 17 * 4 + 3});
    EXPECT_TRUE(CellShows(5, 5, "imgPressed"));
    Release(Qt::LeftButton, {100, 3});  // elsewhere: the pressed cell opens all the same

    // The cascade opened everything but the two mines; their neighbours carry numbers.
    EXPECT_TRUE(CellShows(5, 5, "imgNullMine"));
    // Each of these cells touches exactly one mine, so picNumber0 is the picture for a count of
    // one, not zero.
    EXPECT_TRUE(CellShows(2, 2, "picNumber0"));
    EXPECT_TRUE(CellShows(8, 9, "picNumber0"));
    EXPECT_TRUE(CellShows(1, 1, "picNull"));
    EXPECT_TRUE(CellShows(9, 9, "picNull"));

    Click(Qt::RightButton, 1, 1);
    EXPECT_TRUE(CellShows(1, 1, "imgFlag"));
    EXPECT_EQ(m::intMinesLeft, 9);  // NewGame counted ten mines
    // Opening a mine loses the game: that mine is shown blown, the rightly placed flag stays, the
    // face changes and the clock stops.
    Click(Qt::LeftButton, 9, 9);
    EXPECT_TRUE(CellShows(9, 9, "imgBlown"));
    EXPECT_TRUE(CellShows(1, 1, "imgFlag"));
    EXPECT_EQ(qtui::ImageOf(C().imgControl->GetPicture()), Picture("imgNotSmile"));
    EXPECT_FALSE(C().tmrTime->Enabled());
}

TEST_F(MainWindow, TheMenuShowsItsCaptionsChecksAndShortcutsInOrder) {
    struct Row {
        QString text;
        bool separator, checked;
        QKeySequence keys;
    };
    const std::vector<Row> expected = {{"&Новая игра", false, false, QKeySequence(Qt::Key_F3)},
                                       {"", true, false, {}},
                                       {"Новичок", false, true, {}},
                                       {"Любитель", false, false, {}},
                                       {"Профессионал", false, false, {}},
                                       {"Другой...", false, false, {}},
                                       {"", true, false, {}},
                                       {"Вы&ход", false, false, QKeySequence(Qt::Key_F12)}};
    QStringList titles;
    for (QAction* a : Form().MenuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Игра", "&Лучшие игроки", "&?"}));
    const QList<QAction*> items = Action(window_->mnuGame)->menu<QMenu*>()->actions();
    // Fatal on a mismatch, because the loop indexes items by the expected rows.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(expected.size()));
    for (std::size_t n = 0; n < expected.size(); ++n) {
        const Row& row = expected[n];
        QAction* a = items[static_cast<qsizetype>(n)];
        EXPECT_EQ(a->isSeparator(), row.separator) << n;
        // A separator has no text, check or shortcut worth comparing.
        if (row.separator) continue;
        EXPECT_EQ(a->text(), row.text);
        EXPECT_EQ(a->isChecked(), row.checked) << n;
        EXPECT_EQ(a->shortcut(), row.keys) << n;
    }
    const QList<QAction*> help = Action(window_->mnuHelp)->menu<QMenu*>()->actions();
    ASSERT_EQ(help.size(), 1);
    EXPECT_EQ(help[0]->text(), "О &программе...");
    EXPECT_EQ(help[0]->shortcut(), QKeySequence(Qt::Key_F1));

    Action(window_->mnuGameLevel3)->trigger();
    // Positions count the separators too: 2 is the first level and 4 the third. Choosing a level
    // must move the check, not add a second one.
    EXPECT_FALSE(items[2]->isChecked());
    EXPECT_TRUE(items[4]->isChecked());
}

TEST_F(MainWindow, AllThreeTitlesFitTheLevelOneMenuBar) {
    // Level one has the narrowest client area, 172 pixels, so titles that fit here fit the wider
    // presets.
    QMenuBar* bar = Form().MenuBar();
    for (QAction* a : bar->actions()) {
        const QRect at = bar->actionGeometry(a);
        EXPECT_FALSE(at.isEmpty()) << a->text().toStdString();
        // QRect::right() is the last pixel inside the rectangle, hence the comparison with width()
        // - 1.
        EXPECT_LE(at.right(), bar->width() - 1) << a->text().toStdString();
    }
}

struct Exit {
    const char* name;
    bool closeButton;
};

void PrintTo(const Exit& c, std::ostream* os) { *os << c.name; }

class Exits : public MainWindow, public ::testing::WithParamInterface<Exit> {};

TEST_P(Exits, EndTheProgramOnceWhicheverWayThePlayerLeaves) {
    // Leaving by the menu is followed by a close of the same window, and the two together must
    // still count as one end of the program.
    if (GetParam().closeButton) {
        Form().Window()->close();
    } else {
        Action(window_->mnuGameExit)->trigger();
        Form().Window()->close();  // the window the platform closes on its way out
    }
    EXPECT_EQ(ends_, 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, Exits, ::testing::Values(Exit{"CloseButton", true}, Exit{"F12", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
