// The Qt backend of the control layer: placement on whole pixels, the persistent image and
// its border, mouse events, the timer's rhythm, menus, message boxes and modal forms.

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <vector>

#include "tests/backends/qt/qt_fixture.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_timer.h"

namespace platform {
// Kept in the namespace of Area because GoogleTest finds it by argument-dependent lookup;
// elsewhere a failure would print raw bytes.
void PrintTo(const Area& a, std::ostream* os) {
    *os << a.width << " x " << a.height << " twips at (" << a.left << ", " << a.top << ")";
}
}  // namespace platform

namespace {

using platform::Sys;

// A picture of one colour, or of a pattern that tells every pixel apart.
platform::Picture Solid(int w, int h, QRgb rgb) {
    // RGB32 has no transparency and reads back as opaque, so pixels can be compared directly with
    // qRgb values.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb);
    return qtui::MakePicture("solid", image);
}

// Red carries the column and green the row, so a shifted or scaled copy shows at once: pixel (5,
// 5) is (50, 50, 77). Up to 26 pixels a side, the products stay within a byte.
platform::Picture Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 10, y * 10, 77));
    return qtui::MakePicture("pattern", image);
}

// The name can coincide with the library's namespace because a name before :: is looked up among
// namespaces and types, so Qt::Key_F3 still means the library's. The casts are unchecked and rely
// on the Qt backend having made the objects.
qtui::QtForm& Qt(platform::Form& form) { return static_cast<qtui::QtForm&>(form); }
qtui::QtPictureBox& Qt(platform::PictureBox& box) { return static_cast<qtui::QtPictureBox&>(box); }

// Returns the live image, not a copy, so a reference taken once also shows what later painting
// does.
const QImage& ImageOf(platform::PictureBox& box) {
    return static_cast<qtui::SurfaceClient*>(Qt(box).ClientWidget())->Image();
}

class Backend : public QtBackendTest {
protected:
    // Made while the fixture is constructed, before SetUp runs, so the system has to be in place
    // as soon as the base class is built.
    std::unique_ptr<platform::Form> form_ = Sys().NewForm(nullptr);
};

// ---- geometry ----

// Run on one screen and again on two (see CMakeLists.txt).
TEST_F(Backend, WorkAreaIsThatOfTheScreenShowingTheWindow) {
    // The work area is given in twips, 15 to a pixel, while Qt reports the screen in pixels.
    const auto twips = [](const QRect& r) {
        return platform::Area{platform::PixelsToTwips(r.x()), platform::PixelsToTwips(r.y()),
                              platform::PixelsToTwips(r.width()), platform::PixelsToTwips(r.height())};
    };
    form_->SetClientSize(1500, 1500);
    form_->Show();
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        // Twenty pixels in from the corner puts the window plainly on this screen, so there is no
        // doubt which one shows it.
        Qt(*form_).Window()->move(screen->geometry().topLeft() + QPoint(20, 20));
        // Lets the move be delivered before the work area is asked for.
        QCoreApplication::processEvents();
        // Compared with the available geometry, which leaves out panels and docks, not with the
        // full screen.
        EXPECT_EQ(Sys().WorkArea(*form_), twips(screen->availableGeometry()));
    }
}

// The first four numbers are twips as the program sets them, and the rectangle is where the widget
// has to land.
struct Placement {
    const char* name;
    double left, top, width, height;
    QRect pixels;
};

void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

class WholePixels : public Backend, public ::testing::WithParamInterface<Placement> {};

// Rounding affects the widget alone: 957.5 twips puts it at pixel 64 (63.83), yet Left still gives
// 957.5. Code that computes with positions it has read back would otherwise gather rounding
// errors.
TEST_P(WholePixels, ControlsLandOnTheNearestPixelAndReadBackAsSet) {
    const Placement p = GetParam();
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(p.left, p.top, p.width, p.height);
    EXPECT_EQ(Qt(box).Frame()->geometry(), p.pixels);
    EXPECT_DOUBLE_EQ(box.Left(), p.left);
    EXPECT_DOUBLE_EQ(box.Width(), p.width);

    // The same position once more for an image inside a panel, which is placed relative to the
    // panel's inside.
    platform::PictureBox& panel = form_->AddPictureBox();
    platform::Image& image = form_->AddImage(&panel);
    image.SetPicture(Solid(30, 29, 0xFFFF00));
    image.SetLeft(p.left);
    image.SetTop(p.top);
    // The image is the panel's one child, so the first child is the widget to measure.
    EXPECT_EQ(static_cast<QWidget*>(Qt(panel).ClientWidget()->children().front())->pos(), p.pixels.topLeft());
}

INSTANTIATE_TEST_SUITE_P(
    Twips, WholePixels,
    ::testing::Values(Placement{"LevelOneField", 120, 840, 2365, 2365, QRect(8, 56, 158, 158)},
                      Placement{"LevelOneFace", 957.5, 50, 450, 435, QRect(64, 3, 30, 29)},
                      Placement{"FaceLeftOfItsPanel", -62.5, 50, 450, 435, QRect(-4, 3, 30, 29)},
                      Placement{"DisplayLeftOfItsPanel", -365, 90, 630, 375, QRect(-24, 6, 42, 25)},
                      Placement{"HalvesAwayFromZero", 7.5, 22.5, 7.4, 22.5, QRect(1, 2, 0, 2)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backend, AFormsOuterSizeLeavesTheClientAreaBelowQtsOwnMenuBar) {
    platform::MenuItem& game = form_->AddMenuItem(nullptr, "&Игра");
    form_->AddMenuItem(&game, "&Новая игра", platform::Shortcut::F3);
    // 2675 / 15 = 178.3 and 4105 / 15 = 273.7, hence the 178 x 274 below. The frame counts on both
    // sides: 178 - 6 = 172 and 274 - 6 - 25 - 19 = 224.
    form_->SetWidth(2675);
    form_->SetHeight(4105);

    QMenuBar* bar = Qt(*form_).MenuBar();
    ASSERT_NE(bar, nullptr);
    // 178 x 274 outer pixels less a 3-pixel frame, a 25-pixel caption and a 19-pixel menu bar.
    EXPECT_EQ(Qt(*form_).Client()->geometry(), QRect(0, bar->height(), 172, 224));
    // The client area is computed with a fixed 19-pixel bar, and the window then grows by whatever
    // height Qt's bar really has. The client area is thus the same under any style.
    EXPECT_EQ(Qt(*form_).Window()->size(), QSize(172, bar->height() + 224));
    // Equal limits are what keep the user from resizing the window.
    EXPECT_EQ(Qt(*form_).Window()->minimumSize(), Qt(*form_).Window()->maximumSize());
    EXPECT_DOUBLE_EQ(form_->Width(), 2675);
}

TEST_F(Backend, AClientSizeIsTheInsideOfAWindowWithoutMenu) {
    form_->SetClientSize(4095, 2535);
    EXPECT_EQ(Qt(*form_).Client()->size(), QSize(273, 169));
    // The outer size is derived from the inner one: 6 pixels of frame in width, and the same 6
    // plus the 25-pixel caption, 31 in all, in height.
    EXPECT_DOUBLE_EQ(form_->Width(), 4095 + 6 * 15);
    EXPECT_DOUBLE_EQ(form_->Height(), 2535 + 31 * 15);
}

TEST_F(Backend, AFixedWindowHasNoMinimiseOrMaximiseButton) {
    const Qt::WindowFlags flags = Qt(*form_).Window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

// ---- the persistent image ----

TEST_F(Backend, PaintPictureCopiesAtNaturalSizeAndClipsAtTheEdges) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.SetBackColor({0xC0C0C0});
    box.SetScaleMode(platform::ScaleMode::Pixels);
    box.Move(0, 0, 40 * 15, 30 * 15);  // a 36 x 26 inside
    const platform::Picture picture = Pattern(17, 17);
    // From (30, 20) just 6 x 6 of the 17 x 17 pixels fit, so the last one visible, at (35, 25), is
    // pixel (5, 5) of the source.
    box.PaintPicture(picture, 30, 20);

    const QImage& image = ImageOf(box);
    ASSERT_EQ(image.size(), QSize(36, 26));
    const QImage& source = qtui::ImageOf(picture);
    EXPECT_EQ(image.pixel(30, 20), source.pixel(0, 0));
    EXPECT_EQ(image.pixel(35, 25), source.pixel(5, 5));
    // The neighbours to the left and above have to keep the background, which shows that the copy
    // starts exactly at its position.
    EXPECT_EQ(image.pixel(29, 20), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(30, 19), qRgb(0xC0, 0xC0, 0xC0));

    // The reference from above is still good here: Cls fills the same image with the background
    // colour.
    box.Cls();
    EXPECT_EQ(image.pixel(35, 25), qRgb(0xC0, 0xC0, 0xC0));
}

TEST_F(Backend, ATwipsSurfacePaintsAtTheTwipsPosition) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(0, 0, 630, 375);
    // No scale mode is set, so 195 is in twips and the picture starts at pixel 13, leaving column
    // 12 as background.
    box.PaintPicture(Solid(13, 23, 0xFF0000), 195, 0);
    EXPECT_EQ(ImageOf(box).pixel(13, 0), qRgb(0xFF, 0, 0));
    EXPECT_EQ(ImageOf(box).pixel(12, 0), qtui::ToQColor(platform::DefaultBackColor).rgb());
}

TEST_F(Backend, TheImageSurvivesARepaintAndShowsInsideTheSunkenBorder) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(0, 0, 30 * 15, 30 * 15);
    const platform::Picture picture = Pattern(17, 17);
    box.PaintPicture(picture, 0, 0);
    // A repaint after the painting, with nothing drawn anew by the program: the picture has to
    // come from the stored image.
    Qt(box).Frame()->repaint();

    // The shot takes in the frame with its two-pixel border, so image pixel (0, 0) is found at (2,
    // 2).
    const QImage shot = Shot(*Qt(box).Frame());
    const QImage& source = qtui::ImageOf(picture);
    for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(7, 3)})
        EXPECT_EQ(shot.pixel(p + QPoint(2, 2)), source.pixel(p)) << p.x() << "," << p.y();
    struct Edge {
        QPoint at;
        QRgb rgb;
    };
    // The box is 30 pixels wide. The outer line runs at 0 and 29 and the inner one at 1 and 28,
    // dark at the top and left, light at the bottom and right. The last two points check the sides
    // away from the corners.
    for (const Edge e : {Edge{{0, 0}, qRgb(0xAC, 0xA8, 0x99)}, Edge{{1, 1}, qRgb(0x71, 0x6F, 0x64)},
                         Edge{{29, 29}, qRgb(0xFF, 0xFF, 0xFF)}, Edge{{28, 28}, qRgb(0xF1, 0xEF, 0xE2)},
                         Edge{{0, 15}, qRgb(0xAC, 0xA8, 0x99)}, Edge{{28, 15}, qRgb(0xF1, 0xEF, 0xE2)}})
        EXPECT_EQ(shot.pixel(e.at), e.rgb) << e.at.x() << "," << e.at.y();
}

TEST_F(Backend, AHolderWithoutBorderTakesItsPicturesSize) {
    platform::PictureBox& holder = form_->AddPictureBox();
    holder.SetBorderStyle(platform::BorderStyle::None);
    holder.SetAutoSize(true);
    // The picture is 17 x 17 and there is no border to add, so both sides become 17 * 15 = 255
    // twips.
    holder.SetPicture(Sys().LoadPicture("picNull"));
    EXPECT_DOUBLE_EQ(holder.Width(), 255);
    EXPECT_DOUBLE_EQ(holder.Height(), 255);
    EXPECT_EQ(holder.GetPicture().Name(), "picNull");
}

// ---- the mouse ----

struct Press {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    platform::ScaleMode scale;
    // The numbers the handlers receive: the button is 1 for left, 2 for right and 4 for middle;
    // the shift state is 1 for Shift and 6 for Control and Alt together.
    std::int16_t code, shift;
    float x, y;
};

void PrintTo(const Press& c, std::ostream* os) { *os << c.name; }

class MouseMapping : public Backend, public ::testing::WithParamInterface<Press> {};

TEST_P(MouseMapping, PressAndReleaseReportButtonShiftAndPositionInTheSurfacesScale) {
    const Press p = GetParam();
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(0, 0, 100 * 15, 100 * 15);
    box.SetScaleMode(p.scale);
    // Each event becomes a row that begins with 1 for a press or 0 for a release, so one
    // comparison covers the order, the number and the contents of the events.
    std::vector<std::vector<float>> got;
    box.MouseDown = [&](std::int16_t b, std::int16_t s, float x, float y) { got.push_back({1, float(b), float(s), x, y}); };
    box.MouseUp = [&](std::int16_t b, std::int16_t s, float x, float y) { got.push_back({0, float(b), float(s), x, y}); };
    form_->SetClientSize(1500, 1500);
    form_->Show();

    QWidget* client = Qt(box).ClientWidget();
    // The point is counted from the inside of the border. In pixels it is reported unchanged as
    // (10, 20), in twips as (150, 300).
    QTest::mousePress(client, p.button, p.modifiers, QPoint(10, 20));
    QTest::mouseRelease(client, p.button, p.modifiers, QPoint(10, 20));
    const std::vector<std::vector<float>> expected = {{1, float(p.code), float(p.shift), p.x, p.y},
                                                      {0, float(p.code), float(p.shift), p.x, p.y}};
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseMapping,
    ::testing::Values(Press{"Left", Qt::LeftButton, {}, platform::ScaleMode::Pixels, 1, 0, 10, 20},
                      Press{"RightWithShift", Qt::RightButton, Qt::ShiftModifier, platform::ScaleMode::Pixels, 2, 1,
                            10, 20},
                      Press{"MiddleWithControlAndAlt", Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier,
                            platform::ScaleMode::Pixels, 4, 6, 10, 20},
                      Press{"LeftInTwips", Qt::LeftButton, {}, platform::ScaleMode::Twips, 1, 0, 150, 300}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backend, TheReleaseGoesToTheSurfaceThatHadThePress) {
    platform::PictureBox& a = form_->AddPictureBox();
    platform::PictureBox& b = form_->AddPictureBox();
    a.SetScaleMode(platform::ScaleMode::Pixels);
    a.Move(300, 300, 600, 600);    // pixels 20..60, inside 22..58
    b.Move(1200, 300, 600, 600);   // pixels 80..120
    std::vector<std::pair<char, QPointF>> events;
    a.MouseDown = [&](std::int16_t, std::int16_t, float x, float y) { events.push_back({'d', {x, y}}); };
    a.MouseUp = [&](std::int16_t, std::int16_t, float x, float y) { events.push_back({'u', {x, y}}); };
    // Recorded so that a release wrongly delivered to the second box appears in the list and
    // breaks the comparison.
    b.MouseUp = [&](std::int16_t, std::int16_t, float, float) { events.push_back({'B', {}}); };
    form_->SetClientSize(2250, 1500);
    form_->Show();

    // Through the window system, where Qt decides which widget gets an event.
    QWindow* window = Qt(*form_).Window()->windowHandle();
    // The inside of the first box starts at pixel 22 of the window, so 25 is reported as 3.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(25, 25));
    // A second button pressed while the first is held, left of the surface.
    QTest::mousePress(window, Qt::RightButton, Qt::KeyboardModifiers(), QPoint(5, 25));
    // The point (90, 25) lies over the second box, but the first still holds the mouse and gets 90
    // - 22 = 68. The right button is still down after this release, so the next one goes to the
    // first box too.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(90, 25));
    QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(90, 25));

    const std::vector<std::pair<char, QPointF>> expected = {
        {'d', {3, 3}}, {'d', {-17, 3}}, {'u', {68, 3}}, {'u', {68, 3}}};
    EXPECT_EQ(events, expected);
}

// ---- the timer ----

class HandTicks final : public qtui::TickSource {
public:
    // Keeps a reference, so the log has to outlive the timer that owns this source. Nothing ticks
    // by itself; a test calls Fired when it wants a tick.
    explicit HandTicks(std::vector<std::string>& log) : log_(log) {}
    void Start(int ms) override {
        log_.push_back("start " + std::to_string(ms));
        active_ = true;
    }
    void Stop() override {
        log_.push_back("stop");
        active_ = false;
    }
    bool Active() const override { return active_; }

private:
    std::vector<std::string>& log_;
    bool active_ = false;
};

// Starting a running timer again would put off its next tick, so a new game begun while the clock
// runs would lose part of a second.
TEST(QtTimer, EnablingARunningTimerKeepsItsRhythm) {
    std::vector<std::string> log;
    qtui::QtTimer timer(std::make_unique<HandTicks>(log));
    int ticks = 0;
    timer.Tick = [&] { ++ticks; };
    timer.SetInterval(1000);
    timer.SetEnabled(true);
    timer.Source().Fired();
    timer.SetEnabled(true);  // a new game while the clock runs
    timer.Source().Fired();
    timer.SetEnabled(false);
    // Switching off a stopped timer has to pass nothing on either, so the log below holds a single
    // "stop".
    timer.SetEnabled(false);
    timer.SetEnabled(true);
    // Three entries for five calls of SetEnabled: just the calls that change the state reach the
    // source.
    EXPECT_EQ(log, (std::vector<std::string>{"start 1000", "stop", "start 1000"}));
    EXPECT_EQ(ticks, 2);
}

TEST(QtTimer, AQTimerDrivesTheTicksWhileEnabled) {
    qtui::QtTimer timer;
    int ticks = 0;
    timer.Tick = [&] { ++ticks; };
    timer.SetInterval(1000);
    auto& source = static_cast<qtui::QTimerTickSource&>(timer.Source());
    // Setting the interval alone must not start the timer.
    EXPECT_FALSE(source.Timer().isActive());
    timer.SetEnabled(true);
    ASSERT_TRUE(source.Timer().isActive());
    EXPECT_EQ(source.Timer().interval(), 1000);
    // Deliver the timer's own event instead of waiting a second for it.
    QTimerEvent due(source.Timer().timerId());
    QCoreApplication::sendEvent(&source.Timer(), &due);
    EXPECT_EQ(ticks, 1);
    timer.SetEnabled(false);
    EXPECT_FALSE(source.Timer().isActive());
}

// ---- menus ----

class Menus : public Backend {
protected:
    // A null parent puts an item on the bar, and a given parent puts it in that item's menu. The
    // order of the calls is the order the tests expect to see, and "-" makes a separator.
    void SetUp() override {
        Backend::SetUp();
        game_ = &form_->AddMenuItem(nullptr, "&Игра");
        newGame_ = &form_->AddMenuItem(game_, "&Новая игра", platform::Shortcut::F3);
        form_->AddMenuItem(game_, "-");
        level_ = &form_->AddMenuItem(game_, "Новичок");
        level_->SetChecked(true);
        exit_ = &form_->AddMenuItem(game_, "Вы&ход", platform::Shortcut::F12);
        winners_ = &form_->AddMenuItem(nullptr, "&Лучшие игроки");
        help_ = &form_->AddMenuItem(nullptr, "&?");
        form_->AddMenuItem(help_, "О &программе...", platform::Shortcut::F1);
        // The width matters to the tests: it is the narrow window in which the titles have to fit.
        form_->SetWidth(2675);  // the level-1 window
        form_->SetHeight(4105);
    }

    QMenuBar& Bar() { return *Qt(*form_).MenuBar(); }
    QAction* Action(platform::MenuItem* item) { return static_cast<qtui::QtMenuItem*>(item)->Action(); }

    platform::MenuItem *game_, *newGame_, *level_, *exit_, *winners_, *help_;
};

TEST_F(Menus, TheBarHoldsTitlesInOrderWithSubmenusAndACommandOfItsOwn) {
    QStringList titles;
    for (QAction* a : Bar().actions()) titles << a->text();
    // The ampersands stay in the text, where Qt takes them as the marks of the access keys.
    EXPECT_EQ(titles, (QStringList{"&Игра", "&Лучшие игроки", "&?"}));
    ASSERT_NE(Action(game_)->menu<QMenu*>(), nullptr);
    // With no menu below it, this title is a command that runs when it is clicked.
    EXPECT_EQ(Action(winners_)->menu<QMenu*>(), nullptr);

    const QList<QAction*> items = Action(game_)->menu<QMenu*>()->actions();
    // New game, the separator, the level and the exit: the separator counts as an action of its
    // own.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_EQ(items[3]->text(), "Вы&ход");
    EXPECT_EQ(items[3]->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(Menus, AllThreeTitlesFitTheLevelOneWindow) {
    Qt(*form_).Window()->show();
    for (QAction* a : Bar().actions()) {
        const QRect at = Bar().actionGeometry(a);
        EXPECT_FALSE(at.isEmpty()) << a->text().toStdString();
        // QRect::right is the last column inside the rectangle, so the furthest it may reach is
        // the width less one.
        EXPECT_LE(at.right(), Bar().width() - 1) << a->text().toStdString();
    }
    // QMenuBar moves titles that do not fit behind an arrow button, so a visible one would mean a
    // title is hidden there.
    for (QToolButton* arrow : Bar().findChildren<QToolButton*>()) EXPECT_FALSE(arrow->isVisible());
}

TEST_F(Menus, OnlyTheHandlerMovesACheckMark) {
    int clicks = 0;
    level_->Click = [&] { ++clicks; };
    // Triggering a checkable action makes Qt flip its mark. The handler here leaves the item
    // alone, so the mark has to be back as it was, both in the item and in Qt's action.
    Action(level_)->trigger();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(level_->Checked());
    EXPECT_TRUE(Action(level_)->isChecked());
}

TEST_F(Menus, ABarCommandAndAShortcutRunTheirHandlers) {
    std::vector<std::string> ran;
    winners_->Click = [&] { ran.push_back("winners"); };
    newGame_->Click = [&] { ran.push_back("new"); };
    Action(winners_)->trigger();
    form_->Show();
    // Qt matches shortcuts in the active window, so without this the key press would run nothing.
    QApplication::setActiveWindow(Qt(*form_).Window());
    QTest::keyClick(Qt(*form_).Window(), Qt::Key_F3);
    EXPECT_EQ(ran, (std::vector<std::string>{"winners", "new"}));
}

TEST_F(Menus, NoHandlerRunsAfterTheProgramHasEnded) {
    int clicks = 0;
    exit_->Click = [&] { ++clicks; };
    // Ended before the trigger, so that a command still arriving from the menu finds the program
    // over and its handler is not called.
    Sys().End();
    Action(exit_)->trigger();
    EXPECT_EQ(clicks, 0);
}

// ---- message boxes and modal forms ----

TEST_F(Backend, AMessageBoxIsModalWithTheInformationIconAndOneOkButton) {
    // Copied out because the box exists just while MsgBox runs. NoIcon differs from the expected
    // icon, so the test also fails if the callback does not run.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString title, text;
    OnNextModal([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        // Leaves the callback alone, not the test; the checks after MsgBox then see the initial
        // values and fail.
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        buttons = box->standardButtons();
        title = box->windowTitle();
        text = box->text();
    });
    Sys().MsgBox("Вы выиграли!", "Вермо");
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(title, "Вермо");
    EXPECT_EQ(text, "Вы выиграли!");
}

struct Closing {
    // The text shown in failures; the choice between the two ways is made by the flag below.
    const char* how;
    bool fromCode;
};

void PrintTo(const Closing& c, std::ostream* os) { *os << c.how; }

class ModalForms : public Backend, public ::testing::WithParamInterface<Closing> {};

TEST_P(ModalForms, AModalShowReturnsOnceTheFormIsUnloadedAndUnloadedRunsOnce) {
    std::unique_ptr<platform::Form> dialog = Sys().NewForm(form_.get());
    int unloaded = 0;
    dialog->Unloaded = [&] { ++unloaded; };
    // ShowModal blocks, so the way of closing has to be arranged beforehand. The zero timer fires
    // once the modal loop handles events, and Unload is then called from inside it.
    if (GetParam().fromCode)
        QTimer::singleShot(0, [&] { dialog->Unload(); });
    else
        OnNextModal([](QWidget&) {});  // closed as by its close box
    dialog->ShowModal();
    // Closing by code and by the close box both have to raise the event once, neither twice nor
    // not at all.
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(dialog->Visible());
}

INSTANTIATE_TEST_SUITE_P(Ways, ModalForms, ::testing::Values(Closing{"code", true}, Closing{"close box", false}),
                         [](const auto& info) { return std::string(info.param.fromCode ? "Unload" : "CloseBox"); });

// ---- labels, text boxes, the form's picture ----

struct LabelLook {
    bool transparent;
    // The expected colour within the border: the form's black shows through a transparent label,
    // and an opaque one has its own background.
    QRgb inside;
};

void PrintTo(const LabelLook& c, std::ostream* os) { *os << (c.transparent ? "transparent" : "opaque"); }

class Labels : public Backend, public ::testing::WithParamInterface<LabelLook> {};

TEST_P(Labels, ABorderedLabelIsDrawnInItsColourOverTheFormOrItsOwnBack) {
    form_->SetBackColor({0x000000});
    form_->SetClientSize(3000, 1500);
    platform::Label& label = form_->AddLabel();
    // 150 twips is pixel 10, so the border's corner is at (10, 10) and (11, 11) is the first point
    // inside it, clear of the caption in the middle.
    label.Move(150, 150, 1200, 405);
    label.SetCaption("&OK");
    label.SetForeColor({0xFFC0C0});
    label.SetBorderStyle(platform::BorderStyle::FixedSingle);
    label.SetTransparent(GetParam().transparent);
    const QImage shot = Shot(*Qt(*form_).Client());
    EXPECT_EQ(shot.pixel(10, 10), qRgb(0xFF, 0xC0, 0xC0));  // the border's corner
    EXPECT_EQ(shot.pixel(11, 11), GetParam().inside);
    EXPECT_EQ(shot.pixel(5, 5), qRgb(0, 0, 0));  // the form around it
}

INSTANTIATE_TEST_SUITE_P(Backs, Labels,
                         ::testing::Values(LabelLook{true, qRgb(0, 0, 0)},
                                           LabelLook{false, qtui::ToQColor(platform::DefaultBackColor).rgb()}),
                         [](const auto& info) { return std::string(info.param.transparent ? "Transparent" : "Opaque"); });

TEST_F(Backend, TabGoesThroughTheTextBoxesInTheOrderTheyWereMade) {
    std::vector<QLineEdit*> edits;
    for (int n = 0; n < 3; ++n) {
        form_->AddTextBox();
        // The newest edit is the last among the client's children, so the vector holds the boxes
        // in the order they were made.
        edits.push_back(Qt(*form_).Client()->findChildren<QLineEdit*>().back());
    }
    // Compares direct neighbours in the focus chain, so no other widget may come between two
    // boxes.
    EXPECT_EQ(edits[0]->nextInFocusChain(), edits[1]);
    EXPECT_EQ(edits[1]->nextInFocusChain(), edits[2]);
}

TEST_F(Backend, TheFormsPictureShowsUnscaledFromTheTopLeft) {
    const platform::Picture photo = Sys().LoadPicture("frmNewLevel");
    ASSERT_EQ(QSize(photo.WidthPx(), photo.HeightPx()), QSize(171, 146));
    // The client area becomes 167 x 142 pixels, 4 less each way than the picture, so its right and
    // bottom edges are cut off.
    form_->SetClientSize(2505, 2130);
    form_->SetPicture(photo);
    const QImage shot = Shot(*Qt(*form_).Client());
    ASSERT_EQ(shot.size(), QSize(167, 142));
    const QImage& source = qtui::ImageOf(photo);
    // The far corner (166, 141) tells cropping from scaling: a picture shrunk to fit would show
    // its own last pixel there.
    for (const QPoint p : {QPoint(0, 0), QPoint(166, 141), QPoint(80, 70)}) EXPECT_EQ(shot.pixel(p), source.pixel(p));
}

}  // namespace
