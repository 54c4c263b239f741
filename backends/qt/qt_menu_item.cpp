/*
 * Ties a menu item to its QAction, passing on clicks and keeping the check mark as the item holds
 * it.
 */
#include "backends/qt/qt_menu_item.h"

#include "backends/qt/qt_control.h"

namespace qtui {

QKeySequence ToKeySequence(platform::Shortcut shortcut) {
    switch (shortcut) {
        case platform::Shortcut::F1: return QKeySequence(Qt::Key_F1);
        case platform::Shortcut::F3: return QKeySequence(Qt::Key_F3);
        case platform::Shortcut::F12: return QKeySequence(Qt::Key_F12);
        case platform::Shortcut::None: break;
    }
    return {};
}

QtMenuItem::QtMenuItem(QAction* action, std::string caption) : action_(action), caption_(std::move(caption)) {
    QObject::connect(action, &QAction::triggered, action, [this] {
        // Qt has already flipped the mark here, so it is put back before handlers run; setChecked
        // does not emit triggered again.
        if (action_->isCheckable()) action_->setChecked(checked_);
        Fire(Click);
    });
}

void QtMenuItem::SetChecked(bool checked) {
    checked_ = checked;
    action_->setCheckable(true);
    action_->setChecked(checked);
}

}  // namespace qtui
