/*
 * Sits on top of Fusion and steps in for just two requests, the check box drawn in a menu and the
 * icons on dialog buttons; the rest goes to the base style.
 */
#include "backends/qt/qt_style.h"

#include <QMenu>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace qtui {

GameStyle::GameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

void GameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    if (element != PE_IndicatorCheckBox || qobject_cast<const QMenu*>(widget) == nullptr) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    if (!(option->state & State_On)) return;
    // A tick seven pixels wide and three thick, centred in the box the menu item leaves for it.
    const QPoint c = option->rect.center();
    painter->save();
    painter->setPen(option->palette.color(QPalette::Text));
    // Each pass draws the same two strokes one pixel lower, which gives the thickness: with c at
    // (10, 10) the first runs (7, 9), (9, 11), (13, 7) and the last ends at (13, 9).
    for (int t = 0; t < 3; ++t) {
        painter->drawLine(c.x() - 3, c.y() - 1 + t, c.x() - 1, c.y() + 1 + t);
        painter->drawLine(c.x() - 1, c.y() + 1 + t, c.x() + 3, c.y() - 3 + t);
    }
    painter->restore();
}

int GameStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace qtui
