#pragma once
// The geometry every control shares: kept in twips as the game set it, placed on whole pixels.

#include <QMouseEvent>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_units.h"

namespace qtui {

// A click: the left button released over the widget it was pressed on.
inline bool IsClick(const QWidget& widget, const QMouseEvent& event) {
    return event.button() == Qt::LeftButton && widget.rect().contains(event.position().toPoint());
}

// Runs one of the game's handlers, unless it has none or the program has ended.
inline void Fire(const std::function<void()>& handler) {
    if (handler && !ProgramEnded()) handler();
}

template <class Base>
class QtControl : public Base {
public:
    double Left() const override { return left_; }
    double Top() const override { return top_; }
    double Width() const override { return width_; }
    double Height() const override { return height_; }
    void SetLeft(double twips) override { left_ = twips; Place(); }
    void SetTop(double twips) override { top_ = twips; Place(); }
    void SetWidth(double twips) override { width_ = twips; Place(); }
    void SetHeight(double twips) override { height_ = twips; Place(); }

    bool Visible() const override { return visible_; }
    void SetVisible(bool visible) override {
        visible_ = visible;
        widget().setVisible(visible);
    }

protected:
    virtual QWidget& widget() = 0;

    void AccessibleChanged(platform::AccessibleProperty what) override { Announce(widget(), *this, what); }

    // Each edge is rounded on its own, as the classic platform placed controls.
    void Place() {
        widget().setGeometry(Px(left_), Px(top_), std::max(0, Px(width_)), std::max(0, Px(height_)));
        Placed();
    }

    // After every change of geometry: a hidden widget gets its resize event only when shown,
    // and what depends on the size must follow it at once.
    virtual void Placed() {}

    // A size the control takes from its content, in pixels.
    void SizeTo(int widthPx, int heightPx) {
        width_ = platform::PixelsToTwips(widthPx);
        height_ = platform::PixelsToTwips(heightPx);
        Place();
    }

private:
    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    bool visible_ = true;
};

}  // namespace qtui
