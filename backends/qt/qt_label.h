#pragma once
// A label drawn by hand, so its font, colour, border and transparency are exactly as set.

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "platform/controls.h"
#include "backends/qt/qt_control.h"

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

class QtLabel final : public QtControl<platform::Label> {
public:
    explicit QtLabel(QWidget* container);

    void SetCaption(const std::string& caption) override;
    std::string Caption() const override { return caption_; }
    void SetForeColor(platform::Color color) override;
    void SetFont(const platform::Font& font) override;
    void SetAlignment(platform::Alignment alignment) override;
    void SetBorderStyle(platform::BorderStyle style) override;
    void SetTransparent(bool transparent) override;
    void SetAutoSize(bool on) override;

protected:
    QWidget& widget() override { return *widget_; }

private:
    void Fit();

    QPointer<LabelWidget> widget_;
    std::string caption_;
    bool autoSize_ = false;
};

// A platform font as Qt draws it; the family falls back through fontconfig ("Arial" finds
// Liberation Sans).
QFont ToQFont(const platform::Font& font, const QFont& base);

}  // namespace qtui
