#pragma once
// A label drawn by hand, so its font, colour, border and transparency are exactly as set.

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "backends/qt/qt_control.h"
#include "platform/label_base.h"

namespace qtui {

class LabelWidget final : public QWidget {
public:
    explicit LabelWidget(QWidget* parent);

    QString caption;
    QColor fore{0, 0, 0};
    QColor back;
    bool centred = false;
    bool border = false;
    bool transparent = false;
    std::function<void()> Clicked;

    // The size that fits the caption, border included.
    QSize TextSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class QtLabel final : public QtControl<platform::LabelBase> {
public:
    explicit QtLabel(QWidget* container);

protected:
    QWidget& widget() override { return *widget_; }
    void FontChanged() override;
    void Redraw() override;
    platform::PixelSize TextSizePx() const override;

private:
    // The widget draws what the label holds.
    void Sync() const;

    QPointer<LabelWidget> widget_;
};

// A platform font as Qt draws it; the family falls back through fontconfig ("Arial" finds
// Liberation Sans).
QFont ToQFont(const platform::Font& font, const QFont& base);

}  // namespace qtui
