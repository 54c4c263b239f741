/*
 * Lets screen readers and other assistive tools read the program's widgets through Qt's
 * accessibility layer. Other code marks a widget with Expose, LookThrough or ExposePane, which
 * only set dynamic properties on it; when a tool asks about the widget, Factory reads those
 * properties and picks the interface that answers for it. The interfaces keep little state of
 * their own and read the control or line edit afresh at each question. Changes go the other way:
 * Announce, AnnounceCells and Say raise events that tell the tools to look again. Places pass
 * through ScreenRect on the way out and FromScreen on the way in, because Qt works in logical
 * pixels and the tools in the screen's. A marked control must outlive the use of its widget, since
 * the property holds a plain pointer.
 */
#include "backends/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QScreen>
#include <QVariant>

#include "backends/qt/qt_control.h"
#include "backends/qt/qt_menu_accessible.h"

namespace qtui {

namespace {

using platform::Role;

// Keys of dynamic properties. Kept on the widget itself, the marks need no separate table and go
// when the widget goes.
constexpr char kControl[] = "vermoAccessibleControl";
constexpr char kLookThrough[] = "vermoAccessibleLookThrough";
constexpr char kPane[] = "vermoAccessiblePane";

// Gives null for a null object and for one never passed to Expose, as an unset property converts
// to a null pointer. The cast back from void* is valid only because Expose stores exactly a
// platform::Control*.
platform::Control* ControlOf(const QObject* object) {
    return object ? static_cast<platform::Control*>(object->property(kControl).value<void*>()) : nullptr;
}

// An unset property reads as false, so a widget counts as a level of its own unless marked.
bool LooksThrough(const QObject* object) { return object->property(kLookThrough).toBool(); }

// A widget without a control shows too; only a control with the Hidden role keeps its widget out
// of the tree.
bool Shows(const QWidget& w) {
    const platform::Control* c = ControlOf(&w);
    return c == nullptr || c->AccessibleRole() != Role::Hidden;
}

// What a container shows to tools: its child widgets, those it looks through replaced by their
// own, the picture holders and other windows left out.
QList<QWidget*> ShownChildren(const QWidget& container) {
    // The list is built anew at each call, in the order of Qt's children. A container holding a
    // label and a looked-through frame with two buttons gives three entries: the label, then both
    // buttons at the frame's place.
    QList<QWidget*> shown;
    for (QObject* object : container.children()) {
        auto* w = qobject_cast<QWidget*>(object);
        // children() also holds objects that are not widgets, such as layouts; and a dialog owned
        // by this window is a top-level window, which must not appear as a part of it.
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

    // Every place given to a tool has to be in the screen's pixels, or childAt, which compares the
    // tool's point with rect(), would miss on a scaled screen.
    QRect rect() const override { return ScreenRect(*widget()); }

    // childCount, child and indexOfChild must all count over ShownChildren; a different list in
    // one of them would make the indexes disagree.
    int childCount() const override { return static_cast<int>(ShownChildren(*widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> children = ShownChildren(*widget());
        if (index < 0 || index >= children.size()) return nullptr;
        return QAccessible::queryAccessibleInterface(children.at(index));
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr) return -1;
        // An interface without an object, such as a cell or a notice, is not found and gives -1,
        // because the list holds no null.
        return static_cast<int>(ShownChildren(*widget()).indexOf(child->object()));
    }
    // Answers with a direct child, not the deepest one; a tool that wants more asks that child in
    // turn. Where children overlap, the first in the list wins.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : ShownChildren(*widget())) {
            QAccessibleInterface* c = QAccessible::queryAccessibleInterface(w);
            if (c != nullptr && !c->state().invisible && c->rect().contains(x, y)) return c;
        }
        return nullptr;
    }
    // The mirror of ShownChildren: the ancestors it replaces by their children are stepped over
    // here, so going down to a child and up again ends at the same container. A window is left to
    // Qt, which places it under the application.
    QAccessibleInterface* parent() const override {
        if (widget()->isWindow()) return QAccessibleWidget::parent();
        QWidget* p = widget()->parentWidget();
        while (p != nullptr && LooksThrough(p)) p = p->parentWidget();
        return p ? QAccessible::queryAccessibleInterface(p) : QAccessibleWidget::parent();
    }
};

// An explicit role decides first. Role::Default leaves the switch, and the control's own type
// decides: a Label reads as static text, a Form as a window, an Image as a graphic, anything else
// as a pane.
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
        case Role::Grid: return QAccessible::Table;
        case Role::Default: break;
    }
    if (dynamic_cast<const platform::Label*>(&c)) return QAccessible::StaticText;
    if (dynamic_cast<const platform::Form*>(&c)) return QAccessible::Window;
    if (dynamic_cast<const platform::Image*>(&c)) return QAccessible::Graphic;
    return QAccessible::Pane;
}

// A widget that stands for a control.
class ControlInterface : public WidgetInterface, public QAccessibleValueInterface {
public:
    ControlInterface(QWidget* widget, platform::Control& control)
        : WidgetInterface(widget, QtRole(control)), control_(control) {}

    // Worked out at each call, so a control whose role changes after the interface was made is
    // still read rightly; the role given to the base class is only the one at the start.
    QAccessible::Role role() const override { return QtRole(control_); }

    // The name comes from SpokenName, the same source Announce uses, so the name a tool reads and
    // the one it is told agree. Other kinds of text are left to Qt's widget.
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
        // ShownChildren already leaves such a widget out, but a tool can still reach its interface
        // by another way, for example through an event.
        if (control_.AccessibleRole() == Role::Hidden) s.invisible = true;
        if (control_.AccessibleRole() == Role::Dialog) s.modal = widget()->isModal();
        return s;
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(
        QAccessible::Relation match) const override {
        // Starts from the relations Qt finds itself and adds those the control names. match is a
        // set of flags, so a relation is looked up only when the tool asked for it.
        auto found = QAccessibleWidget::relations(match);
        const auto add = [&](const platform::Control* other, QAccessible::Relation relation) {
            if (other == nullptr || !(match & relation)) return;
            // A control holds no way back to its widget here, so the window's widgets are searched
            // for the one marked with it. A control shown in another window is not found and adds
            // nothing.
            for (QWidget* w : widget()->window()->findChildren<QWidget*>())
                if (ControlOf(w) == other) found.append({QAccessible::queryAccessibleInterface(w), relation});
        };
        // Qt's pairs read "the other one is ... of this one".
        add(control_.AccessibleLabel(), QAccessible::Label);
        // With a box whose AccessibleLabel is a caption, the box reports the caption as Label; the
        // caption, if its AccessibleLabelFor is the box, reports the box as Labelled.
        add(control_.AccessibleLabelFor(), QAccessible::Labelled);
        return found;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // Only number roles offer a value; otherwise a button would present itself with a range of
        // 0 to 999. The static_cast matters: the result is a void*, and with several base classes
        // it must point at the very base the caller will read it as.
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
        // The same test as in actionNames, so an action that is not offered cannot be run by its
        // name either.
        if (control_.AccessibleRole() != Role::PushButton || name != pressAction()) return;
        if (auto* image = dynamic_cast<platform::Image*>(&control_)) Fire(image->Click);
        if (auto* label = dynamic_cast<platform::Label*>(&control_)) Fire(label->Click);
    }

    // The number a display shows; it never takes one from a tool.
    QVariant currentValue() const override {
        bool ok = false;
        // Digits with leading zeros still parse as decimal, "012" giving 12. Text that is no
        // number gives an empty QVariant rather than a false 0.
        const int value = ToQString(control_.AccessibleValue()).toInt(&ok);
        return ok ? QVariant(value) : QVariant();
    }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return 999; }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }

protected:
    const platform::Control& Control() const { return control_; }

private:
    QString Name() const { return ToQString(platform::SpokenName(control_)); }

    // Not owned; the control has to live as long as this interface is asked.
    platform::Control& control_;
};

// A grid's cell as the tools read it: made when a tool first asks for it, kept by the grid's
// interface until the grid changes its size or goes.
class CellInterface final : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    // column and row count from 1, as the grid does. name_ starts as the present name, so that
    // NameChanged reports only what changes after the cell was made.
    CellInterface(QAccessibleInterface* table, QWidget* widget, const platform::AccessibleGrid& grid, int column, int row)
        : table_(table), widget_(widget), grid_(grid), column_(column), row_(row), name_(Name()) {}

    // The name it had when last told, and whether it reads another now; for the events.
    bool NameChanged() {
        // Asking also stores the new name, so a second call without a further change gives false.
        // Call it only when the event will really be sent.
        QString now = Name();
        if (now == name_) return false;
        name_ = std::move(now);
        return true;
    }

    // The QPointer turns null when the widget is destroyed, and from then on the cell reports
    // itself invalid while its other answers stay harmless defaults.
    bool isValid() const override { return widget_ != nullptr; }
    // A cell has no QObject behind it, so Qt cannot find or free it through one; the grid
    // registers it and keeps its id instead.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return widget_ ? widget_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return table_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Read live from the grid, not from name_, which is kept for comparison only.
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? Name() : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        if (widget_ == nullptr || !widget_->isVisible()) s.invisible = true;
        return s;
    }
    QRect rect() const override {
        if (widget_ == nullptr) return {};
        // CellPlace is relative to the surface the cells are drawn on, which is why widget_ must
        // be that surface and not the frame around it.
        const platform::AccessibleGrid::Place p = grid_.CellPlace(column_, row_);
        return ScreenRect(*widget_, QRect(p.x, p.y, p.width, p.height));
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    // QAccessibleTableCellInterface: rows and columns from 0, as Qt counts them.
    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    // The grid counts from 1 and Qt from 0: the cell in column 1, row 1 answers 0 and 0.
    // CellsChanged adds the 1 again.
    int columnIndex() const override { return column_ - 1; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return table_; }

private:
    QString Name() const { return ToQString(grid_.CellName(column_, row_)); }

    // A plain pointer to the grid's interface; it stays good because that interface deletes its
    // cells in its destructor.
    QAccessibleInterface* table_;
    QPointer<QWidget> widget_;  // the surface the cells are drawn on
    const platform::AccessibleGrid& grid_;
    int column_, row_;
    // Must stay the last member: members are set up in the order of declaration, and Name() reads
    // grid_, column_ and row_.
    QString name_;
};

// A control read cell by cell: a table whose children are its cells, row by row.
class GridInterface final : public ControlInterface, public QAccessibleTableInterface {
public:
    GridInterface(QWidget* widget, platform::Control& control) : ControlInterface(widget, control) {}
    // The registered cells would otherwise remain with Qt and point at a table that is gone.
    ~GridInterface() override { Forget(); }

    int childCount() const override { return columnCount() * rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Row by row: with 9 columns, index 10 is column 10 % 9 + 1 = 2 and row 10 / 9 + 1 = 2.
        // The range test above also keeps an empty grid from dividing by zero.
        return Cell(index % columnCount() + 1, index / columnCount() + 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const CellInterface*>(child);
        if (cell == nullptr || cell->table() != this) return -1;
        // The reverse of child(): column 2, row 2 of 9 columns has the Qt indexes 1 and 1, giving
        // 1 * 9 + 1 = 10. Cells of another grid were turned away by the test on table().
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    // The cells lie side by side, each the size of the first.
    QAccessibleInterface* childAt(int x, int y) const override {
        if (childCount() == 0) return nullptr;
        // From the screen's pixels to Qt's logical ones, then to the surface's own coordinates, in
        // which CellPlace answers.
        const QPoint at = Surface().mapFromGlobal(FromScreen(Surface(), QPoint(x, y)));
        const platform::AccessibleGrid::Place first = Grid().CellPlace(1, 1);
        // This test must come before the division, which rounds towards zero: a point 5 pixels
        // left of cells 16 wide gives -5 / 16 = 0 and would count as column 1.
        if (at.x() < first.x || at.y() < first.y) return nullptr;
        // With cells 16 wide starting at 0, x = 35 gives 35 / 16 + 1 = column 3.
        const int column = (at.x() - first.x) / first.width + 1;
        const int row = (at.y() - first.y) / first.height + 1;
        if (column > columnCount() || row > rowCount()) return nullptr;
        return Cell(column, row);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return ControlInterface::interface_cast(type);
    }

    // QAccessibleTableInterface: rows and columns from 0; nothing is ever selected.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Qt passes the row first and counts from 0; Cell takes the column first and counts from 1.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
        return Cell(column + 1, row + 1);
    }
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    // The grid's present size, which can differ from columns_ and rows_ after a resize; that
    // difference is how Cell and CellsChanged notice it.
    int columnCount() const override { return Grid().Columns(); }
    int rowCount() const override { return Grid().Rows(); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // One event for the region; a cell a tool has read and that reads otherwise now tells its
    // new name. A grid of another size starts afresh: the cells read before are gone.
    void CellsChanged(const platform::CellRegion& region) {
        // columns_ and rows_ are 0 until Cell makes the first cell, so a change before that is
        // also told as a reset. Only Cell records the new size.
        if (columnCount() != columns_ || rowCount() != rows_) {
            Forget();
            QAccessibleTableModelChangeEvent reset(this, QAccessibleTableModelChangeEvent::ModelReset);
            QAccessible::updateAccessibility(&reset);
            return;
        }
        QAccessibleTableModelChangeEvent changed(this, QAccessibleTableModelChangeEvent::DataChanged);
        // The region counts from 1 with both ends included, Qt's event from 0: rows 2 to 4 become
        // 1 to 3.
        changed.setFirstRow(region.firstRow - 1);
        changed.setFirstColumn(region.firstColumn - 1);
        changed.setLastRow(region.lastRow - 1);
        changed.setLastColumn(region.lastColumn - 1);
        QAccessible::updateAccessibility(&changed);
        // Only cells already made are visited; making the others here would build an interface for
        // cells no tool has asked about.
        for (auto made = cells_.cbegin(); made != cells_.cend(); ++made) {
            auto* cell = static_cast<CellInterface*>(QAccessible::accessibleInterface(made.value()));
            const int column = cell->columnIndex() + 1, row = cell->rowIndex() + 1;
            // NameChanged stands last on purpose: it stores the new name, so it must run only for
            // a cell within the region, whose event then follows.
            if (column < region.firstColumn || column > region.lastColumn || row < region.firstRow ||
                row > region.lastRow || !cell->NameChanged())
                continue;
            QAccessibleEvent named(cell, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
    }

private:
    // Factory makes a GridInterface only for a control whose AccessibleCells is not null, and this
    // dereference relies on it.
    const platform::AccessibleGrid& Grid() const { return *Control().AccessibleCells(); }

    // The widget the cells are drawn on: the surface's client inside its frame.
    QWidget& Surface() const {
        // Takes the first looked-through child; a grid drawn straight on its widget has none, and
        // the widget itself serves.
        for (QObject* child : widget()->children())
            if (auto* w = qobject_cast<QWidget*>(child); w != nullptr && LooksThrough(w)) return *w;
        return *widget();
    }

    // Finds or makes the cell. column and row count from 1 and are not checked here; the callers
    // check them.
    QAccessibleInterface* Cell(int column, int row) const {
        // Keys depend on the number of columns: key 10 is column 2, row 2 in a grid of 9 columns
        // but column 11, row 1 in one of 16. Old entries must therefore go before the new size is
        // used.
        if (columnCount() != columns_ || rowCount() != rows_) {
            Forget();
            columns_ = columnCount();
            rows_ = rowCount();
        }
        const int key = (row - 1) * columns_ + (column - 1);
        if (const auto made = cells_.constFind(key); made != cells_.cend()) return QAccessible::accessibleInterface(*made);
        auto* cell = new CellInterface(const_cast<GridInterface*>(this), &Surface(), Grid(), column, row);
        // Registering hands the cell to Qt, which owns it from here; the grid keeps the id and
        // frees the cell through it in Forget.
        cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    // const, like the members it clears are mutable, because Qt's const queries reach it through
    // Cell.
    void Forget() const {
        for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // The cells made so far, by their index among the children; the size they were made for.
    mutable QHash<int, QAccessible::Id> cells_;
    mutable int columns_ = 0;
    mutable int rows_ = 0;
};

// A text box: Qt's line edit read through an interface of ours, so its place is in the screen's
// pixels too. Its text, caret and selection are the line edit's; Qt raises their events.
class TextBoxInterface final : public WidgetInterface,
                               public QAccessibleTextInterface,
                               public QAccessibleEditableTextInterface {
public:
    // The line edit must be the widget passed to the base, as Edit() casts it back without a
    // check.
    TextBoxInterface(QLineEdit* edit, const platform::Control& control)
        : WidgetInterface(edit, QAccessible::EditableText), control_(control) {}

    QString text(QAccessible::Text t) const override {
        switch (t) {
            case QAccessible::Name: return ToQString(control_.AccessibleName());
            // The value is what stands in the line edit, including what the user has typed and the
            // control may not have taken over.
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
        // A line edit has at most one selection, number 0; for any other number both ends stay 0.
        // Four characters selected from position 3 give 3 and 7, the end being one past the last.
        if (n != 0 || !Edit().hasSelectedText()) return;
        *start = Edit().selectionStart();
        *end = *start + static_cast<int>(Edit().selectedText().size());
    }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    // Qt's interface gives an end, the line edit wants a length: 2 to 5 becomes start 2, length 3.
    // With only one selection possible, adding one replaces the old.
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
        // The sum of the frame's width, the 2 pixels and any text margin set on the line edit is
        // where the first character begins.
        const int inset = e.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &e) + 2 + e.textMargins().left();
        const QString text = e.text();
        const int x = inset + metrics.horizontalAdvance(text.left(offset));
        // The offset just past the last character is a valid caret place with no character, so it
        // gets a width of 1.
        const int w = offset < text.size() ? metrics.horizontalAdvance(text.at(offset)) : 1;
        return ScreenRect(e, QRect(x, (e.height() - metrics.height()) / 2, w, metrics.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        // The reverse of characterRect's conversion: the screen's pixels to logical ones, then to
        // the line edit's coordinates.
        return Edit().cursorPositionAt(Edit().mapFromGlobal(FromScreen(Edit(), point)));
    }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = 0;
        *end = characterCount();
        // There is no formatting to tell, so the whole text is reported as one run without
        // attributes.
        return {};
    }

    // QAccessibleEditableTextInterface
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    // Inserting replaces an empty range and deleting puts in an empty string, so all three edits
    // go through replaceText.
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        // The whole text is set again, which also moves the caret to the end. Replacing 1 to 3 of
        // "1234" with "9" removes two characters and gives "194".
        Edit().setText(Edit().text().replace(start, end - start, text));
    }

private:
    QLineEdit& Edit() const { return *static_cast<QLineEdit*>(widget()); }

    const platform::Control& control_;
};

// What a window says politely, read by the tools as a notification that shows: AT-SPI has no
// announcement, and Orca speaks a notification's showing wherever the focus is. It is no child
// of the window's, so a review of the window never finds an old notice in it.
class NoticeInterface final : public QAccessibleInterface {
public:
    // Held by a QPointer, since the window can be destroyed while the notice is still registered.
    explicit NoticeInterface(QWidget* window) : window_(window) {}

    // Only stores the text; the free function Say raises the event that makes a tool read it.
    void Say(const QString& text) { text_ = text; }

    bool isValid() const override { return window_ != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return window_ ? window_->windowHandle() : nullptr; }
    // The link goes one way: the notice names the window as its parent, but the window's children
    // never include it.
    QAccessibleInterface* parent() const override {
        return window_ ? QAccessible::queryAccessibleInterface(window_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? text_ : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.readOnly = true;
        return s;
    }
    QRect rect() const override { return {}; }

private:
    QPointer<QWidget> window_;
    QString text_;
};

// The window's property that keeps its notice's id, so that each window has one notice used again
// for every message.
constexpr char kNotice[] = "vermoAccessibleNotice";

// Called by Qt for an object that has no interface yet. The order counts: menus first, then
// widgets marked with a control, then panes. A null result leaves the object to Qt's other
// factories, which know the standard widgets.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (QAccessibleInterface* menu = MenuInterface(object)) return menu;
    if (object == nullptr || !object->isWidgetType()) return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    platform::Control* control = ControlOf(object);
    if (control != nullptr) {
        // A line edit must be tested before the general case, or a text box would lose its text,
        // caret and selection interfaces.
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) return new TextBoxInterface(edit, *control);
        if (control->AccessibleCells() != nullptr) return new GridInterface(widget, *control);
        return new ControlInterface(widget, *control);
    }
    if (object->property(kPane).toBool()) return new WidgetInterface(widget, QAccessible::Pane);
    return nullptr;
}

}  // namespace

// Qt keeps the interface it has made for an object, so this call and the marking of a widget must
// come before the first question about that widget.
void InstallAccessibility() { QAccessible::installFactory(Factory); }

// The pointer is stored as a platform::Control*, whatever the control's real type, because
// ControlOf casts it back to just that. Ownership does not pass.
void Expose(QWidget& widget, platform::Control& control) {
    widget.setProperty(kControl, QVariant::fromValue(static_cast<void*>(&control)));
}

void LookThrough(QWidget& widget) { widget.setProperty(kLookThrough, true); }

// For a widget with no control behind it; if it has one, Factory uses the control and this mark
// has no effect.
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
                // Text that does not parse is sent as 0 here, whereas currentValue gives no value
                // for it.
                QAccessibleValueChangeEvent event(&widget, ToQString(control.AccessibleValue()).toInt());
                QAccessible::updateAccessibility(&event);
                // The widget's name is renewed along with the value, so what Qt holds keeps in
                // step with what ControlInterface answers.
                widget.setAccessibleName(ToQString(platform::SpokenName(control)));
                // A status is read out when it changes, as a polite live region is; the clock is not.
                if (control.AccessibleRole() == Role::Status) Say(widget, platform::SpokenName(control));
            }
            break;
        case platform::AccessibleProperty::Role:
            break;  // set before the window first shows
    }
}

void Say(QWidget& widget, const std::string& text) {
    // Without a tool listening nothing is made or stored; the first message sent while one listens
    // creates the notice.
    if (!QAccessible::isActive()) return;
    QWidget* window = widget.window();
    QVariant kept = window->property(kNotice);
    if (!kept.isValid()) {
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(new NoticeInterface(window));
        kept = QVariant::fromValue(id);
        window->setProperty(kNotice, kept);
        // The notice has no QObject, so Qt would not drop it along with the window. The id is
        // captured rather than a pointer, as Qt owns the interface.
        QObject::connect(window, &QObject::destroyed, [id] { QAccessible::deleteAccessibleInterface(id); });
    }
    // The cast holds because only this function writes the property, and always with the id of a
    // NoticeInterface.
    auto* notice = static_cast<NoticeInterface*>(QAccessible::accessibleInterface(kept.value<QAccessible::Id>()));
    // The text must be in place before the event, as a tool may read the name as soon as it hears
    // of the showing.
    notice->Say(ToQString(text));
    QAccessibleEvent shown(notice, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void AnnounceCells(QWidget& widget, const platform::CellRegion& region) {
    // Nobody listens: no interface is made, and no cell.
    if (!QAccessible::isActive()) return;
    // The query makes the interface if there is none yet. The dynamic_cast gives null for a widget
    // that is not read as a grid, and the change is then not told.
    if (auto* grid = dynamic_cast<GridInterface*>(QAccessible::queryAccessibleInterface(&widget)))
        grid->CellsChanged(region);
}

// Qt keeps a screen's top-left corner the same in its pixels and the screen's.
QRect ScreenRect(const QWidget& widget, const QRect& local) {
    // local is in the widget's own logical pixels; the result is first placed on Qt's desktop and
    // then scaled.
    const QRect logical(widget.mapToGlobal(local.topLeft()), local.size());
    const QScreen* screen = widget.screen();
    if (screen == nullptr) return logical;
    const QPoint origin = screen->geometry().topLeft();
    const qreal scale = screen->devicePixelRatio();
    // Only the distance from the screen's corner is scaled. On a screen starting at (1920, 0) with
    // scale 2, the logical point (2000, 100) becomes (1920 + 80 * 2, 100 * 2) = (2080, 200), and a
    // size of 16 by 16 becomes 32 by 32.
    const QPointF topLeft = QPointF(origin) + QPointF(logical.topLeft() - origin) * scale;
    return QRectF(topLeft, QSizeF(logical.size()) * scale).toRect();
}

QRect ScreenRect(const QWidget& widget) { return ScreenRect(widget, widget.rect()); }

// Undoes ScreenRect for a point: with the same screen, (2080, 200) gives (1920 + 160 / 2, 200 / 2)
// = (2000, 100). The result is rounded to the nearest logical pixel. The widget serves only to
// tell which screen is meant, so the point must lie on that one.
QPoint FromScreen(const QWidget& widget, const QPoint& point) {
    const QScreen* screen = widget.screen();
    if (screen == nullptr) return point;
    const QPoint origin = screen->geometry().topLeft();
    return origin + QPointF(QPointF(point - origin) / screen->devicePixelRatio()).toPoint();
}

}  // namespace qtui
