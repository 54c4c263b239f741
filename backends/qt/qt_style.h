#pragma once
// The one style of the game's windows: Fusion, with menu items that show a plain check mark
// when checked and nothing when not, and message boxes with a plain OK button, as on the
// desktop the game was drawn on.

#include <QProxyStyle>

namespace qtui {

class GameStyle final : public QProxyStyle {
public:
    GameStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
};

}  // namespace qtui
