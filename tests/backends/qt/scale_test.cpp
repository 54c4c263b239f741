// At a scale of 2 every picture pixel is a 2 x 2 block of one colour: surfaces, image holders
// and a form's picture are scaled without smoothing. Run with QT_SCALE_FACTOR=2.

#include <QTest>

#include "tests/backends/qt/qt_fixture.h"
#include "backends/qt/qt_form.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"

namespace {

using platform::Sys;

// Every device pixel of `shot` within `area` (in picture pixels, at `origin`) is the picture
// pixel it stands for.
void ExpectBlocks(const QImage& shot, const QImage& picture, QPoint origin, int scale) {
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx) {
                    const QPoint at((origin.x() + x) * scale + dx, (origin.y() + y) * scale + dy);
                    if (shot.pixel(at) != picture.pixel(x, y)) ++wrong;
                }
    EXPECT_EQ(wrong, 0);
}

class ScaleTwo : public QtBackendTest {
protected:
    void SetUp() override { ASSERT_EQ(qApp->devicePixelRatio(), 2.0) << "run with QT_SCALE_FACTOR=2"; }
    std::unique_ptr<platform::Form> form_ = Sys().NewForm(nullptr);
};

TEST_F(ScaleTwo, SurfacePicturesAreCrispBlocks) {
    platform::PictureBox& field = form_->AddPictureBox();
    field.SetScaleMode(platform::ScaleMode::Pixels);
    field.Move(0, 0, 60 * 15, 60 * 15);
    const platform::Picture flag = Sys().LoadPicture("imgFlag");
    const platform::Picture mine = Sys().LoadPicture("imgMine");
    field.PaintPicture(flag, 0, 0);
    field.PaintPicture(mine, 17, 0);
    QWidget* client = static_cast<qtui::QtPictureBox&>(field).ClientWidget();
    const QImage shot = Shot(*client);
    ASSERT_EQ(shot.size(), QSize(112, 112));
    ExpectBlocks(shot, qtui::ImageOf(flag), {0, 0}, 2);
    ExpectBlocks(shot, qtui::ImageOf(mine), {17, 0}, 2);
}

TEST_F(ScaleTwo, ImageHoldersAndTheFormsPictureAreCrispBlocks) {
    form_->SetClientSize(2505, 2130);
    const platform::Picture photo = Sys().LoadPicture("frmNewLevel");
    form_->SetPicture(photo);
    platform::Image& face = form_->AddImage();
    const platform::Picture smile = Sys().LoadPicture("imgSmile");
    face.SetPicture(smile);
    face.SetLeft(150 * 15 / 2);
    face.SetTop(30 * 15);
    const QImage shot = Shot(*static_cast<qtui::QtForm&>(*form_).Client());
    ExpectBlocks(shot, qtui::ImageOf(photo).copy(0, 0, 60, 30), {0, 0}, 2);
    ExpectBlocks(shot, qtui::ImageOf(smile), {75, 30}, 2);
}

// The sunken border of the field and of the displays, and the picture inside it, drawn at scale
// 1 and at scale 2 for the field and for a display-sized surface.
TEST_F(ScaleTwo, TheSunkenBorderIsTheScaleOneBorderInBlocks) {
    for (const QSize inside : {QSize(60, 40), QSize(39, 23)}) {
        platform::PictureBox& box = form_->AddPictureBox();
        box.SetScaleMode(platform::ScaleMode::Pixels);
        box.Move(0, 0, (inside.width() + 4) * 15, (inside.height() + 4) * 15);
        box.PaintPicture(Sys().LoadPicture("imgFlag"), 0, 0);
        QWidget& frame = *static_cast<qtui::QtPictureBox&>(box).Frame();
        QImage scaleOne(frame.size(), QImage::Format_RGB32);
        scaleOne.setDevicePixelRatio(1);
        frame.render(&scaleOne);
        ASSERT_EQ(scaleOne.pixel(1, 1), qRgb(0x71, 0x6F, 0x64));
        ASSERT_EQ(scaleOne.pixel(2, 2), qtui::ImageOf(Sys().LoadPicture("imgFlag")).pixel(0, 0));
        const QImage shot = Shot(frame);
        ASSERT_EQ(shot.size(), 2 * frame.size());
        ExpectBlocks(shot, scaleOne, {0, 0}, 2);
    }
}

}  // namespace
