#pragma once
// A single-line text box in the platform's standard look.

#include <QLineEdit>
#include <QPointer>

#include "platform/controls.h"
#include "backends/qt/qt_control.h"

namespace qtui {

class QtTextBox final : public QtControl<platform::PlacedControl<platform::TextBox>> {
public:
    // previous: the text box created before this one on the same form; Tab goes from it to this.
    QtTextBox(QWidget* container, QtTextBox* previous);

    std::string Text() const override { return edit_->text().toStdString(); }
    void SetText(const std::string& text) override { edit_->setText(QString::fromStdString(text)); }
    void SetFocus() override;

    QLineEdit* Edit() { return edit_.data(); }

protected:
    QWidget& widget() override { return *edit_; }

private:
    QPointer<QLineEdit> edit_;
};

}  // namespace qtui
