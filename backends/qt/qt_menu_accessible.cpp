/*
 * Describes menu bars, menus and their items to assistive tools as a tree worked out on demand.
 * MenuInterface picks the class for an object: bars and menus list their current actions as
 * children, while an action gives its owner as parent and the menu it opens as child, so a walk
 * down alternates between the two. Each step asks QAccessible::queryAccessibleInterface for the
 * neighbour instead of keeping a pointer to it. An item's widget or action may be destroyed while
 * its interface lives, so both are tested before they are dereferenced.
 */
#include "backends/qt/qt_menu_accessible.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>

#include "backends/qt/qt_accessible.h"

// Qt's own interfaces for menus are its private classes and place them in its scaled pixels;
// these read the same roles, names, states and actions, placed in the screen's.

namespace qtui {

namespace {

bool HoldsItems(const QObject* object) { return qobject_cast<const QMenu*>(object) || qobject_cast<const QMenuBar*>(object); }

// The bar or menu that shows the item: the first of those the item was added to.
QWidget* OwnerOf(const QAction& action) {
    // An action added to several menus is reported under one of them only, which keeps its parent
    // unambiguous.
    for (QObject* object : action.associatedObjects())
        if (HoldsItems(object)) return static_cast<QWidget*>(object);
    return nullptr;
}

// A caption as read aloud: the mnemonic's marker left out, a doubled one read once.
QString WithoutMnemonic(QString text) {
    // The ++at steps over the character after a removed marker, so the second of a doubled pair
    // survives: "&Save && Quit" loses its first character, then the one at 5, and ends as "Save &
    // Quit". A lone marker at the very end stays.
    for (qsizetype at = 0; (at = text.indexOf(u'&', at)) != -1 && at + 1 < text.size(); ++at) text.remove(at, 1);
    return text;
}

// The menu bar and the menus: their items are their children, in the order they show.
class ItemsInterface final : public QAccessibleWidget {
public:
    ItemsInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    // The empty rectangle of a closed menu contains no point, so the hit test in
    // ItemInterface::childAt passes it by.
    QRect rect() const override { return widget()->isVisible() ? ScreenRect(*widget()) : QRect(); }

    // Separators and hidden actions count too, so an index means the same here, in child() and in
    // indexOfChild().
    int childCount() const override { return static_cast<int>(widget()->actions().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAction*> items = widget()->actions();
        if (index < 0 || index >= items.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(items.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        // The interface of a destroyed action has a null object, which is not in the list, so it
        // also gives -1.
        return static_cast<int>(widget()->actions().indexOf(qobject_cast<QAction*>(child->object())));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int k = 0; k < childCount(); ++k) {
            QAccessibleInterface* item = child(k);
            if (item != nullptr && item->role() != QAccessible::Separator && item->rect().contains(x, y)) return item;
        }
        return nullptr;
    }

    // A menu belongs to the item that opens it.
    QAccessibleInterface* parent() const override {
        // A menu whose own action was added to no bar or menu, such as a context menu, falls
        // through to the ordinary widget parent.
        if (const auto* menu = qobject_cast<const QMenu*>(widget()))
            if (QAction* opener = menu->menuAction(); opener != nullptr && OwnerOf(*opener) != nullptr)
                return QAccessible::queryAccessibleInterface(opener);
        return QAccessibleWidget::parent();
    }
    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (text.isEmpty() && t == QAccessible::Name) text = widget()->windowTitle();
        return text;
    }
};

// An item of a bar or a menu: a command, a title that opens a menu, or a separator.
class ItemInterface final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemInterface(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

    bool isValid() const override { return owner_ != nullptr && action_ != nullptr; }
    QObject* object() const override { return action_; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_.data()); }

    // The menu the item opens is its one child.
    QMenu* Menu() const { return action_ ? action_->menu<QMenu*>() : nullptr; }
    int childCount() const override { return Menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && Menu() ? QAccessible::queryAccessibleInterface(Menu()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // Without the test of Menu(), an item that opens nothing would match a child whose object
        // is gone, null being equal to null.
        return child != nullptr && Menu() != nullptr && child->object() == Menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* menu = child(0);
        return menu != nullptr && menu->rect().contains(x, y) ? menu : nullptr;
    }

    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
            case QAccessible::Name: return WithoutMnemonic(action_->text());
            case QAccessible::Accelerator:
                // A real shortcut wins; without one the mnemonic is read from the raw caption,
                // marker included, so "&File" gives Alt+F.
                if (!action_->shortcut().isEmpty()) return action_->shortcut().toString();
                return QKeySequence::mnemonic(action_->text()).toString();
            default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        // This must come first: the lines below dereference both pointers.
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (!owner_->isVisible() || !action_->isVisible()) s.invisible = true;
        // Menus mark the active item instead of giving it keyboard focus, so that item is reported
        // as focused.
        if (ActiveItem() == action_) s.focused = true;
        if (owner_->style()->styleHint(QStyle::SH_Menu_MouseTracking)) s.hotTracked = true;
        // A separator counts as disabled even when its action is enabled, as it offers no action.
        if (action_->isSeparator() || !action_->isEnabled()) s.disabled = true;
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        return s;
    }
    QRect rect() const override {
        if (!isValid()) return {};
        // At most one of the casts succeeds. Both geometries are relative to the owner, so
        // ScreenRect needs the owner as well.
        QRect local;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) local = bar->actionGeometry(action_);
        if (auto* menu = qobject_cast<QMenu*>(owner_.data())) local = menu->actionGeometry(action_);
        return ScreenRect(*owner_, local);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The caller gets a void pointer and casts it back to the action interface, so it must
        // point at that base, which lies at another address than the first one.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // A command is pressed; a title shows its menu, or hides it when it shows.
    QStringList actionNames() const override {
        if (!isValid() || action_->isSeparator()) return {};
        return {Menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!isValid() || !action_->isEnabled()) return;
        if (name == pressAction()) {
            action_->trigger();
        } else if (name == showMenuAction()) {
            // Making the item active in its bar or menu is what opens its menu, so there is no
            // direct call to show it.
            if (Menu() != nullptr && Menu()->isVisible())
                Menu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(owner_.data()))
                bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(owner_.data()))
                menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override {
        // Only a real shortcut is listed here; the mnemonic is left to the Accelerator text.
        if (!isValid() || action_->shortcut().isEmpty()) return {};
        return {action_->shortcut().toString()};
    }

private:
    QAction* ActiveItem() const {
        if (auto* bar = qobject_cast<QMenuBar*>(owner_.data())) return bar->activeAction();
        if (auto* menu = qobject_cast<QMenu*>(owner_.data())) return menu->activeAction();
        return nullptr;
    }

    // Neither object is owned; each pointer turns null when its object is destroyed, and isValid()
    // then reports false.
    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

}  // namespace

QAccessibleInterface* MenuInterface(QObject* object) {
    if (auto* bar = qobject_cast<QMenuBar*>(object)) return new ItemsInterface(bar, QAccessible::MenuBar);
    if (auto* menu = qobject_cast<QMenu*>(object)) return new ItemsInterface(menu, QAccessible::PopupMenu);
    // An action in no bar or menu gets no interface, since ItemInterface needs an owner for its
    // state and place.
    if (auto* action = qobject_cast<QAction*>(object))
        if (QWidget* owner = OwnerOf(*action)) return new ItemInterface(owner, action);
    return nullptr;
}

}  // namespace qtui
