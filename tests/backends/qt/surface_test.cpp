// The Qt backend's surfaces: the persistent image and its border, and the mouse on them.

#include <QCoreApplication>
#include <QScreen>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "tests/backends/qt/qt_fixture.h"
#include "backends/qt/qt_picture_box.h"

namespace qtbackend {
namespace {

using platform::Sys;

// Where two images first differ, for a failure to name; empty when they are the same.
std::string FirstDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "the sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
    return {};
}

// ---- the persistent image ----

// A change of many rows goes to the window a band at a time and, into a plain image of the
// window's layout, row by row from several cores at once. Either way what reaches the window
// must be the image, pixel for pixel, whether the paints were applied before or during the copy.
struct LargeChange {
    // Ends the generated test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    bool repaintedFirst;  // the bands repainted before the copy looked at, or paints still gathered
    // The layout of the image painted into. The expected pixels are converted to it too, so a
    // layout with fewer bits, such as RGB16, loses the same detail on both sides.
    QImage::Format window;
    QPoint at;  // where the surface's inside lies in the window's image
};

class LargeChanges : public Backend, public ::testing::WithParamInterface<LargeChange> {};

// A surface of 700 x 900 pixels filling a form's client area, the form shown and painted once.
platform::PictureBox& ShownLargeSurface(platform::Form& form) {
    platform::PictureBox& box = form.AddPictureBox();
    box.SetScaleMode(platform::ScaleMode::Pixels);
    box.SetBorderStyle(platform::BorderStyle::None);
    box.Move(0, 0, 700 * 15, 900 * 15);
    form.SetClientSize(700 * 15, 900 * 15);
    form.Show();
    QCoreApplication::processEvents();
    return box;
}

TEST_P(LargeChanges, ReachTheWindowExactlyAsTheImageHoldsThem) {
    const LargeChange c = GetParam();
    platform::PictureBox& box = ShownLargeSurface(*form_);
    const platform::Picture tiles[] = {Pattern(17, 17), Pattern(16, 16), Solid(9, 30, 0x123456)};
    for (int i = 0; i < 42; ++i)
        for (int j = 0; j < 54; ++j) box.PaintPicture(tiles[(i * 7 + j) % 3], float(i * 17 - 3), float(j * 17 - 5));
    if (c.repaintedFirst) QCoreApplication::processEvents();

    QWidget* client = Qt(box).ClientWidget();
    QImage window(client->size() + QSize(c.at.x() + 3, c.at.y() + 4), c.window);
    window.fill(Qt::black);
    client->render(&window, c.at);
    ASSERT_EQ(ImageOf(box).size(), QSize(700, 900));
    const QImage image = ImageOf(box).convertToFormat(c.window);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(window.pixel(x + c.at.x(), y + c.at.y()), image.pixel(x, y)) << x << "," << y;
    // Nothing beyond the surface's own rows and columns.
    EXPECT_EQ(window.pixel(image.width() + c.at.x(), image.height() + c.at.y() - 1), qRgb(0, 0, 0));
    EXPECT_EQ(window.pixel(image.width() + c.at.x() - 1, image.height() + c.at.y()), qRgb(0, 0, 0));
}

// Offsets other than (0, 0) catch a copy that ignores where the surface lies in the window, which
// the first case alone would let through.
INSTANTIATE_TEST_SUITE_P(
    Surfaces, LargeChanges,
    ::testing::Values(LargeChange{"RepaintedThenCopiedIntoAnOpaqueWindow", true, QImage::Format_RGB32, {0, 0}},
                      LargeChange{"GatheredWhenCopiedIntoAnOpaqueWindow", false, QImage::Format_RGB32, {5, 7}},
                      LargeChange{"GatheredWhenCopiedIntoAWindowWithAlpha", false, QImage::Format_ARGB32_Premultiplied, {11, 2}},
                      LargeChange{"RepaintedThenCopiedIntoAnotherLayout", true, QImage::Format_RGB16, {3, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// The fast path rests on how Qt paints a window: into a plain image of the window's own, which
// the surface writes its rows into on several threads. A Qt that paints otherwise must fail
// here rather than only slow down; and the switch must force the plain path. Either way the
// window must end up showing the surface's image.
TEST_F(Backend, ALargeChangeGoesIntoTheWindowRowByRowUnlessThePlainPathIsForced) {
    for (const bool plain : {false, true}) {
        SCOPED_TRACE(plain ? "plain path forced" : "as shipped");
        if (plain) qputenv("VERMO_PLAIN_PAINT", "1");
        std::unique_ptr<platform::Form> form = platform::Sys().NewForm(nullptr);
        platform::PictureBox& box = ShownLargeSurface(*form);
        auto& client = *static_cast<qtui::SurfaceClient*>(Qt(box).ClientWidget());
        const int before = client.FramesByRows();
        const platform::Picture tiles[] = {Pattern(17, 17), Solid(16, 16, 0x654321)};
        for (int i = 0; i < 42; ++i)
            for (int j = 0; j < 54; ++j) box.PaintPicture(tiles[(i + j) % 2], float(i * 17), float(j * 17));
        QCoreApplication::processEvents();
        EXPECT_EQ(client.FramesByRows() > before, !plain);

        QWidget* window = client.window();
        const QImage shown = window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = client.mapTo(window, QPoint(0, 0)) * window->devicePixelRatio();
        const QImage& image = client.Image();
        ASSERT_GE(shown.width(), at.x() + image.width());
        ASSERT_GE(shown.height(), at.y() + image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(shown.pixel(x + at.x(), y + at.y()), image.pixel(x, y)) << x << "," << y;
        qunsetenv("VERMO_PLAIN_PAINT");
    }
}

TEST_F(Backend, PaintPictureCopiesAtNaturalSizeAndClipsAtTheEdges) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.SetBackColor({0xC0C0C0});
    box.SetScaleMode(platform::ScaleMode::Pixels);
    box.Move(0, 0, 40 * 15, 30 * 15);  // a 36 x 26 inside
    const platform::Picture picture = Pattern(17, 17);
    box.PaintPicture(picture, 30, 20);

    const QImage& image = ImageOf(box);
    ASSERT_EQ(image.size(), QSize(36, 26));
    const QImage& source = qtui::ImageOf(picture);
    EXPECT_EQ(image.pixel(30, 20), source.pixel(0, 0));
    EXPECT_EQ(image.pixel(35, 25), source.pixel(5, 5));
    EXPECT_EQ(image.pixel(29, 20), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(image.pixel(30, 19), qRgb(0xC0, 0xC0, 0xC0));

    box.Cls();
    EXPECT_EQ(ImageOf(box).pixel(35, 25), qRgb(0xC0, 0xC0, 0xC0));  // read anew: the clear, as a paint, lands when read
}

// A handler's paints reach the image later, but in their turn among clears and resizes.
TEST_F(Backend, PaintsKeepTheirTurnAmongClearsAndResizes) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.SetBackColor({0xC0C0C0});
    box.SetScaleMode(platform::ScaleMode::Pixels);
    const QRgb back = qRgb(0xC0, 0xC0, 0xC0), blue = qRgb(0, 0, 0xFF);
    box.Move(0, 0, 40 * 15, 30 * 15);  // a 36 x 26 inside
    box.PaintPicture(Solid(5, 5, 0xFF0000), 30, 20);
    box.Move(0, 0, 14 * 15, 14 * 15);  // shrunk to 10 x 10, which loses the red square
    box.PaintPicture(Solid(5, 5, 0x0000FF), 0, 0);
    // Growing back must uncover plain background. Had the red square been applied only now, it
    // would cover columns 30 to 34 and rows 20 to 24, and the check at (32, 22) would find it.
    box.Move(0, 0, 40 * 15, 30 * 15);
    EXPECT_EQ(ImageOf(box).pixel(32, 22), back);
    EXPECT_EQ(ImageOf(box).pixel(2, 2), blue);

    box.PaintPicture(Solid(5, 5, 0xFF0000), 10, 10);
    box.Cls();
    // Overlaps the red square's place but leaves (10, 10) free, so that point shows whether the
    // red paint was wrongly applied after the clear. The point (2, 2) shows that the clear also
    // took the earlier blue square.
    box.PaintPicture(Solid(5, 5, 0x0000FF), 12, 12);
    EXPECT_EQ(ImageOf(box).pixel(10, 10), back);
    EXPECT_EQ(ImageOf(box).pixel(12, 12), blue);
    EXPECT_EQ(ImageOf(box).pixel(2, 2), back);
}

// Pictures handed over together land as if painted one by one: later over earlier, clipped,
// in the surface's scale, each on the nearest pixel with halves away from zero, an empty
// picture painting nothing. The reference is painted on whole pixels worked out here.
TEST_F(Backend, PicturesPaintedTogetherLandAsIfPaintedOneByOne) {
    const platform::Picture red = Solid(9, 9, 0xFF0000), pattern = Pattern(17, 17), none;
    struct Paint {
        const platform::Picture* picture;
        float x, y;      // in pixels
        int xPx, yPx;    // the pixel it lands on
    };
    const Paint paints[] = {
        {&pattern, 3, 2, 3, 2},        {&red, 8, 6, 8, 6},         {&none, 0, 0, 0, 0},
        {&pattern, 30, 20, 30, 20},    {&red, -4.5f, -5.5f, -5, -6}, {&pattern, 10.4f, 1.6f, 10, 2},
        {&red, 20.5f, 0.5f, 21, 1},    {&pattern, -0.4f, 12.5f, 0, 13}, {&red, 14.6f, -0.5f, 15, -1},
    };
    for (const platform::ScaleMode scale : {platform::ScaleMode::Pixels, platform::ScaleMode::Twips}) {
        SCOPED_TRACE(scale == platform::ScaleMode::Pixels ? "in pixels" : "in twips");
        const float unit = scale == platform::ScaleMode::Pixels ? 1.0f : 15.0f;
        platform::PictureBox& together = form_->AddPictureBox();
        platform::PictureBox& reference = form_->AddPictureBox();
        together.SetScaleMode(scale);
        reference.SetScaleMode(platform::ScaleMode::Pixels);
        for (platform::PictureBox* box : {&together, &reference}) box->Move(0, 0, 40 * 15, 30 * 15);  // a 36 x 26 inside
        std::vector<platform::PictureBox::PictureAt> batch;
        for (const Paint& p : paints) batch.push_back({p.picture, p.x * unit, p.y * unit});
        together.PaintPictures(batch);
        for (const Paint& p : paints) reference.PaintPicture(*p.picture, float(p.xPx), float(p.yPx));
        EXPECT_EQ(FirstDifference(ImageOf(together), ImageOf(reference)), "");
    }
}

TEST_F(Backend, ATwipsSurfacePaintsAtTheTwipsPosition) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(0, 0, 630, 375);
    // No scale is set, so the surface must start out in twips: 195 / 15 = 13, which makes column
    // 13 the first red one and column 12 still background.
    box.PaintPicture(Solid(13, 23, 0xFF0000), 195, 0);
    EXPECT_EQ(ImageOf(box).pixel(13, 0), qRgb(0xFF, 0, 0));
    EXPECT_EQ(ImageOf(box).pixel(12, 0), qtui::ToQColor(platform::DefaultBackColor).rgb());
}

TEST_F(Backend, TheImageSurvivesARepaintAndShowsInsideTheSunkenBorder) {
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(0, 0, 30 * 15, 30 * 15);
    const platform::Picture picture = Pattern(17, 17);
    box.PaintPicture(picture, 0, 0);
    Qt(box).Frame()->repaint();

    const QImage shot = Shot(*Qt(box).Frame());
    const QImage& source = qtui::ImageOf(picture);
    for (const QPoint p : {QPoint(0, 0), QPoint(16, 16), QPoint(7, 3)})
        EXPECT_EQ(shot.pixel(p + QPoint(2, 2)), source.pixel(p)) << p.x() << "," << p.y();
    struct Edge {
        QPoint at;
        QRgb rgb;
    };
    // The border is two pixels wide on each side of the 30-pixel frame: dark at 0 and 1, light at
    // 28 and 29. The points at row 15 lie half way down the sides, so a border right only at its
    // corners fails.
    for (const Edge e : {Edge{{0, 0}, qRgb(0xAC, 0xA8, 0x99)}, Edge{{1, 1}, qRgb(0x71, 0x6F, 0x64)},
                         Edge{{29, 29}, qRgb(0xFF, 0xFF, 0xFF)}, Edge{{28, 28}, qRgb(0xF1, 0xEF, 0xE2)},
                         Edge{{0, 15}, qRgb(0xAC, 0xA8, 0x99)}, Edge{{28, 15}, qRgb(0xF1, 0xEF, 0xE2)}})
        EXPECT_EQ(shot.pixel(e.at), e.rgb) << e.at.x() << "," << e.at.y();
}

TEST_F(Backend, AHolderWithoutBorderTakesItsPicturesSize) {
    platform::PictureBox& holder = form_->AddPictureBox();
    holder.SetBorderStyle(platform::BorderStyle::None);
    // Set before the picture arrives, so it is SetPicture that has to resize the holder. The 255
    // twips expected below are 17 pixels, with nothing added for a border.
    holder.SetAutoSize(true);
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
    std::int16_t code, shift;  // code 0: a button the game has no code for, which reaches no handler
    // The expected position in the surface's own scale: the click at pixel (10, 20) is (150, 300)
    // in twips.
    float x, y;
};

// GoogleTest finds this by the argument's type and prints the case's name in its messages; without
// it the struct would appear as raw bytes.
void PrintTo(const Press& c, std::ostream* os) { *os << c.name; }

class MouseMapping : public Backend, public ::testing::WithParamInterface<Press> {};

TEST_P(MouseMapping, PressAndReleaseReportButtonShiftAndPositionInTheSurfacesScale) {
    const Press p = GetParam();
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(0, 0, 100 * 15, 100 * 15);
    box.SetScaleMode(p.scale);
    std::vector<std::vector<float>> got;
    box.MouseDown = [&](std::int16_t b, std::int16_t s, float x, float y) { got.push_back({1, float(b), float(s), x, y}); };
    box.MouseUp = [&](std::int16_t b, std::int16_t s, float x, float y) { got.push_back({0, float(b), float(s), x, y}); };
    form_->SetClientSize(1500, 1500);
    form_->Show();

    QWidget* client = Qt(box).ClientWidget();
    QTest::mousePress(client, p.button, p.modifiers, QPoint(10, 20));
    QTest::mouseRelease(client, p.button, p.modifiers, QPoint(10, 20));
    std::vector<std::vector<float>> expected;
    if (p.code != 0)
        expected = {{1, float(p.code), float(p.shift), p.x, p.y}, {0, float(p.code), float(p.shift), p.x, p.y}};
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseMapping,
    ::testing::Values(Press{"Left", Qt::LeftButton, {}, platform::ScaleMode::Pixels, 1, 0, 10, 20},
                      Press{"RightWithShift", Qt::RightButton, Qt::ShiftModifier, platform::ScaleMode::Pixels, 2, 1,
                            10, 20},
                      Press{"MiddleWithControlAndAlt", Qt::MiddleButton, Qt::ControlModifier | Qt::AltModifier,
                            platform::ScaleMode::Pixels, 4, 6, 10, 20},
                      Press{"LeftInTwips", Qt::LeftButton, {}, platform::ScaleMode::Twips, 1, 0, 150, 300},
                      // A release of any button but the right one opens the cell pressed.
                      Press{"BackOpensNothing", Qt::BackButton, {}, platform::ScaleMode::Pixels, 0, 0, 10, 20},
                      Press{"ForwardOpensNothing", Qt::ForwardButton, Qt::ShiftModifier, platform::ScaleMode::Pixels,
                            0, 1, 10, 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Backend, TheReleaseGoesToTheSurfaceThatHadThePress) {
    platform::PictureBox& a = form_->AddPictureBox();
    platform::PictureBox& b = form_->AddPictureBox();
    a.SetScaleMode(platform::ScaleMode::Pixels);
    a.Move(300, 300, 600, 600);    // pixels 20..60, inside 22..58
    b.Move(1200, 300, 600, 600);   // pixels 80..120
    // 'd' and 'u' are the first surface's presses and releases; 'B' marks a release that went to
    // the second surface, and none may appear.
    std::vector<std::pair<char, QPointF>> events;
    a.MouseDown = [&](std::int16_t, std::int16_t, float x, float y) { events.push_back({'d', {x, y}}); };
    a.MouseUp = [&](std::int16_t, std::int16_t, float x, float y) { events.push_back({'u', {x, y}}); };
    b.MouseUp = [&](std::int16_t, std::int16_t, float, float) { events.push_back({'B', {}}); };
    form_->SetClientSize(2250, 1500);
    // Needed before windowHandle below, which returns null for a widget that has no native window
    // yet.
    form_->Show();

    // Through the window system, where Qt decides which widget gets an event.
    QWindow* window = Qt(*form_).Window()->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(25, 25));
    // A second button pressed while the first is held, left of the surface.
    QTest::mousePress(window, Qt::RightButton, Qt::KeyboardModifiers(), QPoint(5, 25));
    // Pixel 90 lies over the second surface, yet the first one took the press and keeps the mouse
    // while a button is held. The right button is still down after this release, so the next one
    // belongs to the first surface too.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(90, 25));
    QTest::mouseRelease(window, Qt::RightButton, {}, QPoint(90, 25));

    // Positions count from the first surface's inside at pixel (22, 22), even outside it: 25 - 22
    // = 3, 5 - 22 = -17 and 90 - 22 = 68.
    const std::vector<std::pair<char, QPointF>> expected = {
        {'d', {3, 3}}, {'d', {-17, 3}}, {'u', {68, 3}}, {'u', {68, 3}}};
    EXPECT_EQ(events, expected);
}

}  // namespace
}  // namespace qtbackend
