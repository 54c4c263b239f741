/*
 * Paints a label's caption, background and border by hand and measures the caption for the shared
 * base. The label holds the values; Sync copies them into the widget before each measurement or
 * requested repaint.
 */
#include "backends/qt/qt_label.h"

#include <QMouseEvent>
#include <QPainter>

namespace qtui {

// An empty family or a size of zero keeps that of the base, while italic and bold are always
// overwritten.
QFont ToQFont(const platform::Font& font, const QFont& base) {
    QFont f = base;
    if (!font.family.empty()) f.setFamilies({QString::fromStdString(font.family)});
    if (font.pointSize > 0) f.setPointSizeF(font.pointSize);
    f.setItalic(font.italic);
    f.setBold(font.bold);
    return f;
}

LabelWidget::LabelWidget(QWidget* parent) : QWidget(parent), back(ToQColor(platform::DefaultBackColor)) {}

QSize LabelWidget::TextSize() const {
    // Measured with the flags used for drawing, so a mnemonic's "&" takes no room. A text of 40 by
    // 12 with a border needs 42 by 14.
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic | Qt::TextSingleLine, caption);
    const int b = border ? 2 : 0;
    return {text.width() + b, text.height() + b};
}

void LabelWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!transparent) p.fillRect(rect(), back);
    const int b = border ? 1 : 0;
    p.setPen(fore);
    const int align = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop;
    p.drawText(rect().adjusted(b, b, -b, -b), align | Qt::TextShowMnemonic | Qt::TextSingleLine, caption);
    if (border) {
        p.setPen(fore);
        // A one-pixel pen draws the right and bottom edges just outside the rectangle given, hence
        // one less each way.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (IsClick(*this, *event) && Clicked) Clicked();
}

QtLabel::QtLabel(QWidget* container) : widget_(new LabelWidget(container)) {
    widget_->Clicked = [this] { Fire(Click); };
    Expose(*widget_, *this);
    SetVisible(true);
}

void QtLabel::FontChanged() { widget_->setFont(ToQFont(FontSet(), widget_->font())); }

void QtLabel::Sync() const {
    widget_->caption = QString::fromStdString(Caption());
    widget_->fore = ToQColor(ForeColor());
    widget_->centred = Centred();
    widget_->border = Bordered();
    widget_->transparent = Transparent();
}

void QtLabel::Redraw() {
    Sync();
    widget_->update();
}

platform::PixelSize QtLabel::TextSizePx() const {
    Sync();
    const QSize size = widget_->TextSize();
    return {size.width(), size.height()};
}

}  // namespace qtui
