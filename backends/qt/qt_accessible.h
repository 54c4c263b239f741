#pragma once
// What assistive tools read of our own widgets. Each widget that stands for a control gets an
// interface of ours that reads the control's role, name, value and description; the widget
// inside a picture surface is looked through, so a display is one object; the picture holders
// are left out of the tree; a text box is Qt's line edit read through an interface of ours, and
// the menus through ours as well (qt_menu_accessible.h).
//
// Positions: Qt's AT-SPI bridge hands an interface's rect() to the tools unchanged, in Qt's
// scaled pixels, while the tools work in the screen's pixels; our interfaces give the screen's.

#include <QRect>
#include <QWidget>

#include "platform/controls.h"

namespace qtui {

// Once, after the application object exists.
void InstallAccessibility();

// The widget stands for the control: its interface reads the control.
void Expose(QWidget& widget, platform::Control& control);
// A widget between a surface's frame and the controls placed on it: tools see through it.
void LookThrough(QWidget& widget);
// A form's client area: an unnamed pane holding the form's controls.
void ExposePane(QWidget& widget);

// Raises Qt's event for a change of the control the widget stands for.
void Announce(QWidget& widget, const platform::Control& control, platform::AccessibleProperty what);
// Says the text politely from the widget's window, to a tool that listens; nothing otherwise.
void Say(QWidget& widget, const std::string& text);
// Raises Qt's events for a change of the cells of the grid the widget stands for.
void AnnounceCells(QWidget& widget, const platform::CellRegion& region);

// The widget's place on the screen in the screen's own pixels, whatever Qt's scale; of a
// rectangle in the widget's own pixels; and a point of the screen in Qt's pixels.
QRect ScreenRect(const QWidget& widget);
QRect ScreenRect(const QWidget& widget, const QRect& local);
QPoint FromScreen(const QWidget& widget, const QPoint& point);

}  // namespace qtui
