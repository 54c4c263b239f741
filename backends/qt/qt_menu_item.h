#pragma once
// A menu item over a QAction. The item owns its check mark: Qt's own toggling on a click is
// undone, so only the game's handlers move the mark.

#include <QAction>
#include <QPointer>

#include "platform/controls.h"

namespace qtui {

class QtMenuItem final : public platform::MenuItem {
public:
    QtMenuItem(QAction* action, std::string caption);

    std::string Caption() const override { return caption_; }
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override;

    QAction* Action() const { return action_.data(); }

private:
    QPointer<QAction> action_;
    std::string caption_;
    bool checked_ = false;
};

QKeySequence ToKeySequence(platform::Shortcut shortcut);

}  // namespace qtui
