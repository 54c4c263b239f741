#pragma once
// The one style of the game's windows: Fusion, with menu items that show a plain check mark
// when checked and nothing when not, as on the desktop the game was drawn on.

#include <QProxyStyle>

namespace qtui {

class GameStyle final : public QProxyStyle {
public:
    GameStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
};

}  // namespace qtui
