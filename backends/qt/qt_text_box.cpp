#include "backends/qt/qt_text_box.h"

namespace qtui {

QtTextBox::QtTextBox(QWidget* container, QtTextBox* previous) : edit_(new QLineEdit(container)) {
    if (previous != nullptr) QWidget::setTabOrder(previous->Edit(), edit_);
    SetVisible(true);
}

}  // namespace qtui
