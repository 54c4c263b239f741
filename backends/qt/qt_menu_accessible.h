#pragma once
// What assistive tools read of the menus: the menu bar, its titles, the menus and their items,
// as Qt's own interfaces read them, but placed in the screen's pixels at every scale.

#include <QAccessibleInterface>
#include <QObject>

namespace qtui {

// The interface of a menu bar, a menu, or an item of either; nullptr for any other object.
QAccessibleInterface* MenuInterface(QObject* object);

}  // namespace qtui
