#pragma once
// The Qt backend installed as the game's system, and small helpers to look at what it shows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "platform/system.h"
#include "backends/qt/qt_system.h"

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
