#pragma once
// The Qt side of every control: its widget placed where the shared geometry says, on whole
// pixels, and shown or hidden with it.

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <cstdint>

#include "backends/qt/qt_accessible.h"
#include "backends/qt/qt_units.h"
#include "platform/events.h"
#include "platform/placed_control.h"

namespace qtui {

// The game's button code for a Qt button; 0 for a button the game does not know.
std::int16_t ButtonCode(Qt::MouseButton button);
// The game's shift state: Shift, Ctrl and Alt as the handlers' masks.
std::int16_t ShiftCode(Qt::KeyboardModifiers modifiers);

// Qt sends the release to the widget that had the press, wherever the pointer is by then.
inline bool IsClick(const QWidget& widget, const QMouseEvent& event) {
    return platform::IsClick(ButtonCode(event.button()), true, widget.rect().contains(event.position().toPoint()));
}

// Whether a widget with the focus shows it: only once the keyboard brought the focus there, so
// that a player who never presses Tab sees nothing new. The window's going and coming back, or
// a menu's closing over it, keeps what the focus came by.
class KeyboardFocus {
public:
    void In(const QFocusEvent& event) {
        const Qt::FocusReason reason = event.reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
        byKeyboard_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    }
    bool Shows(const QWidget& widget) const { return byKeyboard_ && widget.hasFocus(); }
    // The style's focus frame around `area`, when it shows.
    void Draw(QWidget& widget, QPainter& painter, const QRect& area) const;

private:
    bool byKeyboard_ = false;
};

inline void KeyboardFocus::Draw(QWidget& widget, QPainter& painter, const QRect& area) const {
    if (!Shows(widget)) return;
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    option.rect = area;
    option.state |= QStyle::State_KeyboardFocusChange;  // what the style waits for to draw it
    option.backgroundColor = widget.palette().color(QPalette::Window);
    widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, &widget);
}

// Shared: platform::PlacedControl of the control's interface, or a shared base built on it.
template <class Shared>
class QtControl : public Shared {
public:
    // The widget that shows the control.
    QWidget& Widget() { return widget(); }

protected:
    virtual QWidget& widget() = 0;

    void AccessibleChanged(platform::AccessibleProperty what) override {
        // A push button and a grid are Tab stops; a click moves no focus.
        if (what == platform::AccessibleProperty::Role)
            widget().setFocusPolicy(platform::IsTabStop(this->AccessibleRole()) ? Qt::TabFocus : Qt::NoFocus);
        Announce(widget(), *this, what);
    }
    void AccessibleCellsChanged(const platform::CellRegion& region) override { AnnounceCells(widget(), region); }

    void Place() override {
        const platform::PixelRect r = this->PlacePx();
        widget().setGeometry(r.left, r.top, r.width, r.height);
        Placed();
    }
    void Shown(bool visible) override { widget().setVisible(visible); }

    // After every change of geometry: a hidden widget gets its resize event only when shown,
    // and what depends on the size must follow it at once.
    virtual void Placed() {}
};

}  // namespace qtui
