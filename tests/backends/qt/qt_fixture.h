#pragma once
// The Qt backend installed as the game's system, and small helpers to look at what it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <ostream>

#include "backends/qt/qt_form.h"
#include "backends/qt/qt_picture.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_system.h"
#include "platform/system.h"

namespace platform {
inline void PrintTo(const Area& a, std::ostream* os) {
    *os << a.width << " x " << a.height << " twips at (" << a.left << ", " << a.top << ")";
}
}  // namespace platform

class QtBackendTest : public ::testing::Test {
protected:
    QtBackendTest() { platform::SetSystem(&system_); }
    ~QtBackendTest() override { platform::SetSystem(nullptr); }

    // Ending leaves the application's loops for good; a test only notes that it happened.
    int ends_ = 0;
    qtui::QtSystem system_{[this] { ++ends_; }};
};

// What a widget shows, rendered as the screen would get it, at one pixel per device pixel.
inline QImage Shot(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Runs `inspect` on the modal window that the next call opens, then closes that window. The
// call is queued, not timed: it runs as soon as the modal loop asks for events.
inline void OnNextModal(std::function<void(QWidget&)> inspect) {
    QTimer::singleShot(0, [inspect = std::move(inspect)] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        inspect(*modal);
        modal->close();
    });
}

namespace qtbackend {

// A picture of one colour, or of a pattern that tells every pixel apart.
inline platform::Picture Solid(int w, int h, QRgb rgb) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(rgb);
    return qtui::MakePicture("solid", image);
}

inline platform::Picture Pattern(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb(x * 10, y * 10, 77));
    return qtui::MakePicture("pattern", image);
}

inline qtui::QtForm& Qt(platform::Form& form) { return static_cast<qtui::QtForm&>(form); }
inline qtui::QtPictureBox& Qt(platform::PictureBox& box) { return static_cast<qtui::QtPictureBox&>(box); }

inline const QImage& ImageOf(platform::PictureBox& box) {
    return static_cast<qtui::SurfaceClient*>(Qt(box).ClientWidget())->Image();
}

// A form of its own for every test.
class Backend : public QtBackendTest {
protected:
    std::unique_ptr<platform::Form> form_ = platform::Sys().NewForm(nullptr);
};

}  // namespace qtbackend
