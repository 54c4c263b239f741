#include "backends/qt/qt_text_box.h"

namespace qtui {

QtTextBox::QtTextBox(QWidget* container, QtTextBox* previous) : edit_(new QLineEdit(container)) {
    if (previous != nullptr) QWidget::setTabOrder(previous->Edit(), edit_);
    Expose(*edit_, *this);
    SetVisible(true);
}

void QtTextBox::SetFocus() {
    edit_->setFocus(Qt::OtherFocusReason);
    // Only Tab selects by itself; the selection outlives the window's activation.
    edit_->selectAll();
}

}  // namespace qtui
