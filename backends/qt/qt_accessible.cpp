#include "backends/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QScreen>
#include <QVariant>

#include "backends/qt/qt_control.h"

namespace qtui {

namespace {

using platform::Role;

constexpr char kControl[] = "vermoAccessibleControl";
constexpr char kLookThrough[] = "vermoAccessibleLookThrough";
constexpr char kPane[] = "vermoAccessiblePane";

platform::Control* ControlOf(const QObject* object) {
    return object ? static_cast<platform::Control*>(object->property(kControl).value<void*>()) : nullptr;
}

bool LooksThrough(const QObject* object) { return object->property(kLookThrough).toBool(); }

bool Shows(const QWidget& w) {
    const platform::Control* c = ControlOf(&w);
    return c == nullptr || c->AccessibleRole() != Role::Hidden;
}

// What a container shows to tools: its child widgets, those it looks through replaced by their
// own, the picture holders and other windows left out.
QList<QWidget*> ShownChildren(const QWidget& container) {
    QList<QWidget*> shown;
    for (QObject* object : container.children()) {
        auto* w = qobject_cast<QWidget*>(object);
        if (w == nullptr || w->isWindow()) continue;
        if (LooksThrough(w))
            shown += ShownChildren(*w);
        else if (Shows(*w))
            shown.append(w);
    }
    return shown;
}

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

// A widget of ours as the tools read it: the tree through what it shows, the place in the
// screen's pixels.
class WidgetInterface : public QAccessibleWidget {
public:
    WidgetInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QRect rect() const override { return ScreenRect(*widget()); }

    int childCount() const override { return static_cast<int>(ShownChildren(*widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = ShownChildren(*widget());
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        return static_cast<int>(ShownChildren(*widget()).indexOf(child->object()));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : ShownChildren(*widget())) {
            QAccessibleInterface* c = QAccessible::queryAccessibleInterface(w);
            if (c != nullptr && !c->state().invisible && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }
    QAccessibleInterface* parent() const override {
        if (widget()->isWindow()) return QAccessibleWidget::parent();
        QWidget* p = widget()->parentWidget();
        while (p != nullptr && LooksThrough(p)) p = p->parentWidget();
        return p ? QAccessible::queryAccessibleInterface(p) : QAccessibleWidget::parent();
    }
};

QAccessible::Role QtRole(const platform::Control& c) {
    switch (c.AccessibleRole()) {
        case Role::Hidden: return QAccessible::NoRole;
        case Role::Window: return QAccessible::Window;
        case Role::Dialog: return QAccessible::Dialog;
        case Role::PushButton: return QAccessible::Button;
        case Role::Status: return QAccessible::StatusBar;
        // Qt's Clock reaches AT-SPI as an unknown role; a label is read by every tool.
        case Role::Timer:
        case Role::Display: return QAccessible::StaticText;
        case Role::Graphic: return QAccessible::Graphic;
        case Role::Default: break;
    }
    if (dynamic_cast<const platform::Label*>(&c)) return QAccessible::StaticText;
    if (dynamic_cast<const platform::Form*>(&c)) return QAccessible::Window;
    if (dynamic_cast<const platform::Image*>(&c)) return QAccessible::Graphic;
    return QAccessible::Pane;
}

// A widget that stands for a control.
class ControlInterface final : public WidgetInterface, public QAccessibleValueInterface {
public:
    ControlInterface(QWidget* widget, platform::Control& control)
        : WidgetInterface(widget, QtRole(control)), control_(control) {}

    QAccessible::Role role() const override { return QtRole(control_); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: return Name();
            case QAccessible::Value: return ToQString(control_.AccessibleValue());
            case QAccessible::Description: return ToQString(control_.AccessibleDescription());
            default: return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (control_.AccessibleRole() == Role::Hidden) s.invisible = true;
        if (control_.AccessibleRole() == Role::Dialog) s.modal = widget()->isModal();
        return s;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        auto found = QAccessibleWidget::relations(match);
        const auto add = [&](const platform::Control* other, QAccessible::Relation relation) {
            if (other == nullptr || !(match & relation)) return;
            for (QWidget* w : widget()->window()->findChildren<QWidget*>())
                if (ControlOf(w) == other) found.append({QAccessible::queryAccessibleInterface(w), relation});
        };
        // Qt's pairs read "the other one is ... of this one".
        add(control_.AccessibleLabel(), QAccessible::Label);
        add(control_.AccessibleLabelFor(), QAccessible::Labelled);
        return found;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface && platform::IsNumber(control_.AccessibleRole()))
            return static_cast<QAccessibleValueInterface*>(this);
        return WidgetInterface::interface_cast(type);
    }

    // The press of a push button runs its Click, as the player's click does.
    QStringList actionNames() const override {
        if (control_.AccessibleRole() == Role::PushButton) return {pressAction()};
        return WidgetInterface::actionNames();
    }
    void doAction(const QString& name) override {
        if (control_.AccessibleRole() != Role::PushButton || name != pressAction()) return;
        if (auto* image = dynamic_cast<platform::Image*>(&control_)) Fire(image->Click);
        if (auto* label = dynamic_cast<platform::Label*>(&control_)) Fire(label->Click);
    }

    // The number a display shows; it never takes one from a tool.
    QVariant currentValue() const override {
        bool ok = false;
        const int value = ToQString(control_.AccessibleValue()).toInt(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 999; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

private:
    QString Name() const { return ToQString(platform::SpokenName(control_)); }

    platform::Control& control_;
};

// A text box: Qt's line edit read through an interface of ours, so its place is in the screen's
// pixels too. Its text, caret and selection are the line edit's; Qt raises their events.
class TextBoxInterface final : public WidgetInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    TextBoxInterface(QLineEdit* edit, const platform::Control& control)
        : WidgetInterface(edit, QAccessible::EditableText), control_(control) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: return ToQString(control_.AccessibleName());
            case QAccessible::Value: return Edit().text();
            case QAccessible::Description: return ToQString(control_.AccessibleDescription());
            default: return WidgetInterface::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = WidgetInterface::state();
        s.editable = true;
        s.selectableText = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return WidgetInterface::interface_cast(type);
    }

    // QAccessibleTextInterface
    void selection(int n, int* start, int* end) const override {
        *start = *end = 0;
        if (n != 0 || !Edit().hasSelectedText()) return;
        *start = Edit().selectionStart();
        *end = *start + static_cast<int>(Edit().selectedText().size());
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { Edit().setSelection(start, end - start); }
    void removeSelection(int) override { Edit().deselect(); }
    void setSelection(int, int start, int end) override { Edit().setSelection(start, end - start); }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    QString text(int start, int end) const override { return Edit().text().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }
    QRect characterRect(int offset) const override {
        // Where the line edit lays its text: inside its frame and its margin of 2 pixels, unscrolled.
        const QLineEdit& e = Edit();
        const QFontMetrics metrics = e.fontMetrics();
        const int inset = e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &e) + 2 + e.textMargins().left();
        const QString text = e.text();
        const int x = inset + metrics.horizontalAdvance(text.left(offset));
        const int w = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 1;
        return ScreenRect(e, QRect(x, (e.height() - metrics.height()) / 2, w, metrics.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit().cursorPositionAt(Edit().mapFromGlobal(FromScreen(Edit(), point)));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        Edit().setText(Edit().text().replace(start, end - start, text));
    }

private:
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }

    const platform::Control& control_;
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    platform::Control* control = ControlOf(object);
    if (control != nullptr) {
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) return new TextBoxInterface(edit, *control);
        return new ControlInterface(widget, *control);
    }
    if (object->property(kPane).toBool()) return new WidgetInterface(widget, QAccessible::Pane);
    return nullptr;
}

}  // namespace

void InstallAccessibility() { QAccessible::installFactory(Factory); }

void Expose(QWidget& widget, platform::Control& control) {
    widget.setProperty(kControl, QVariant::fromValue(static_cast<void*>(&control)));
}

void LookThrough(QWidget& widget) { widget.setProperty(kLookThrough, true); }

void ExposePane(QWidget& widget) { widget.setProperty(kPane, true); }

void Announce(QWidget& widget, const platform::Control& control, platform::AccessibleProperty what) {
    switch (what) {
        // Through the widget's own properties, which Qt's widgets read too; Qt raises the event.
        case platform::AccessibleProperty::Name:
            widget.setAccessibleName(ToQString(platform::SpokenName(control)));
            break;
        case platform::AccessibleProperty::Description:
            widget.setAccessibleDescription(ToQString(control.AccessibleDescription()));
            break;
        case platform::AccessibleProperty::Value:
            if (platform::IsNumber(control.AccessibleRole())) {
                QAccessibleValueChangeEvent event(&widget, ToQString(control.AccessibleValue()).toInt());
                QAccessible::updateAccessibility(&event);
                widget.setAccessibleName(ToQString(platform::SpokenName(control)));
            }
            break;
        case platform::AccessibleProperty::Role:
            break;  // set before the window first shows
    }
}

// Qt keeps a screen's top-left corner the same in its pixels and the screen's.
QRect ScreenRect(const QWidget& widget, const QRect& local) {
    const QRect logical(widget.mapToGlobal(local.topLeft()), local.size());
    const QScreen* screen = widget.screen();
    if (screen == nullptr) return logical;
    const QPoint origin = screen->geometry().topLeft();
    const qreal scale = screen->devicePixelRatio();
    const QPointF topLeft = QPointF(origin) + QPointF(logical.topLeft() - origin) * scale;
    return QRectF(topLeft, QSizeF(logical.size()) * scale).toRect();
}

QRect ScreenRect(const QWidget& widget) { return ScreenRect(widget, widget.rect()); }

QPoint FromScreen(const QWidget& widget, const QPoint& point) {
    const QScreen* screen = widget.screen();
    if (screen == nullptr) return point;
    const QPoint origin = screen->geometry().topLeft();
    return origin + QPointF(QPointF(point - origin) / screen->devicePixelRatio()).toPoint();
}

}  // namespace qtui
