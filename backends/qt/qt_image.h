#pragma once
// An image holder: shows its picture at natural size, takes its size from it, and is clicked
// with the left button.

#include <QPointer>
#include <QWidget>

#include "platform/controls.h"
#include "backends/qt/qt_control.h"

namespace qtui {

class ImageWidget final : public QWidget {
public:
    explicit ImageWidget(QWidget* parent) : QWidget(parent) {}

    void SetImage(const QImage& image);
    std::function<void()> Clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Only a push button takes the focus: Space or Enter presses it, as a click does.
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QImage image_;
    KeyboardFocus focus_;
};

class QtImage final : public QtControl<platform::PlacedControl<platform::Image>> {
public:
    explicit QtImage(QWidget* container);

    platform::Picture GetPicture() const override { return picture_; }
    void SetPicture(const platform::Picture& picture) override;

protected:
    QWidget& widget() override { return *widget_; }

private:
    QPointer<ImageWidget> widget_;
    platform::Picture picture_;
};

}  // namespace qtui
