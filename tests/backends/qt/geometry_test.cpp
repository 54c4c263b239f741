// The Qt backend's placement: controls on whole pixels, forms' outer and client sizes, the
// work area of the screen that shows a window.

#include <QMenuBar>
#include <QScreen>

#include "tests/backends/qt/qt_fixture.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_picture_box.h"

namespace qtbackend {
namespace {

using platform::Sys;

// ---- geometry ----

// Run on one screen and again on two (see CMakeLists.txt).
TEST_F(Backend, WorkAreaIsThatOfTheScreenShowingTheWindow) {
    // Qt reports screens in pixels while WorkArea answers in twips, so the expected rectangle is
    // converted before comparing.
    const auto twips = [](const QRect& r) {
        return platform::Area{platform::PixelsToTwips(r.x()), platform::PixelsToTwips(r.y()),
                              platform::PixelsToTwips(r.width()), platform::PixelsToTwips(r.height())};
    };
    form_->SetClientSize(1500, 1500);
    form_->Show();
    for (QScreen* screen : QGuiApplication::screens()) {
        SCOPED_TRACE(screen->name().toStdString());
        Qt(*form_).Window()->move(screen->geometry().topLeft() + QPoint(20, 20));
        // Lets Qt handle the move, and with it any change of screen, before the work area is asked
        // for.
        QCoreApplication::processEvents();
        EXPECT_EQ(Sys().WorkArea(*form_), twips(screen->availableGeometry()));
    }
}

// A position and size in twips, and the rectangle in whole pixels that they must give at 15 twips
// to the pixel.
struct Placement {
    const char* name;
    double left, top, width, height;
    QRect pixels;
};

void PrintTo(const Placement& c, std::ostream* os) { *os << c.name; }

class WholePixels : public Backend, public ::testing::WithParamInterface<Placement> {};

TEST_P(WholePixels, ControlsLandOnTheNearestPixelAndReadBackAsSet) {
    const Placement p = GetParam();
    platform::PictureBox& box = form_->AddPictureBox();
    box.Move(p.left, p.top, p.width, p.height);
    // The widget sits on whole pixels, but the control keeps the exact twips: a left of 957.5 is
    // shown at pixel 64 and still reads back as 957.5, not 960.
    EXPECT_EQ(Qt(box).Frame()->geometry(), p.pixels);
    EXPECT_DOUBLE_EQ(box.Left(), p.left);
    EXPECT_DOUBLE_EQ(box.Width(), p.width);

    platform::PictureBox& panel = form_->AddPictureBox();
    // The image lies inside a panel, so its position counts from the panel's client area and may
    // be negative. It is the new panel's only child, which is why children().front() finds it.
    platform::Image& image = form_->AddImage(&panel);
    image.SetPicture(Solid(30, 29, 0xFFFF00));
    image.SetLeft(p.left);
    image.SetTop(p.top);
    EXPECT_EQ(static_cast<QWidget*>(Qt(panel).ClientWidget()->children().front())->pos(), p.pixels.topLeft());
}

// Each edge is rounded by itself: 957.5 / 15 = 63.83 gives 64, and -62.5 / 15 = -4.17 gives -4. In
// the last case 7.5 is exactly half a pixel and gives 1, where rounding halves to even would give
// 0, while 7.4 falls just short of half and gives 0.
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
    form_->SetWidth(2675);
    form_->SetHeight(4105);

    // Qt's bar may be of another height than the 19 pixels reckoned with. The client keeps its 224
    // pixels and starts below the real bar, and the window's height takes up the difference.
    QMenuBar* bar = Qt(*form_).MenuBar();
    ASSERT_NE(bar, nullptr);
    // 178 x 274 outer pixels less a 3-pixel frame, a 25-pixel caption and a 19-pixel menu bar.
    EXPECT_EQ(Qt(*form_).Client()->geometry(), QRect(0, bar->height(), 172, 224));
    EXPECT_EQ(Qt(*form_).Window()->size(), QSize(172, bar->height() + 224));
    // Equal minimum and maximum sizes keep the player from resizing the window.
    EXPECT_EQ(Qt(*form_).Window()->minimumSize(), Qt(*form_).Window()->maximumSize());
    EXPECT_DOUBLE_EQ(form_->Width(), 2675);
}

TEST_F(Backend, AClientSizeIsTheInsideOfAWindowWithoutMenu) {
    form_->SetClientSize(4095, 2535);
    EXPECT_EQ(Qt(*form_).Client()->size(), QSize(273, 169));
    // The outer size adds two 3-pixel frames to the width, and two frames and the 25-pixel caption
    // to the height: 6 and 31 pixels of 15 twips each. With no menu, nothing is added for a bar.
    EXPECT_DOUBLE_EQ(form_->Width(), 4095 + 6 * 15);
    EXPECT_DOUBLE_EQ(form_->Height(), 2535 + 31 * 15);
}

TEST_F(Backend, AFixedWindowHasNoMinimiseOrMaximiseButton) {
    const Qt::WindowFlags flags = Qt(*form_).Window()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
}

}  // namespace
}  // namespace qtbackend
