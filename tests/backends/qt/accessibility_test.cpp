// What Qt's accessibility gives assistive tools of the game, read in process through the same
// interfaces its AT-SPI bridge reads: the tree of each window with its roles, names, values and
// descriptions, the places in the screen's pixels at the scale the test runs at, and the face's
// press action.

#include <QAccessible>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <string>
#include <vector>

#include "backends/qt/qt_form.h"
#include "backends/qt/qt_image.h"
#include "backends/qt/qt_menu_item.h"
#include "backends/qt/qt_picture_box.h"
#include "backends/qt/qt_units.h"
#include "core/mdlFunctions.h"
#include "tests/backends/qt/qt_fixture.h"
#include "ui/frmMine.h"

namespace {

namespace m = mdlFunctions;

// The expected texts are Cyrillic literals in UTF-8, so they are decoded explicitly.
QString Q(const char* text) { return QString::fromUtf8(text); }

// Every interface below `root`, depth first; each child's way back up is checked on the way.
// The menus are Qt's own and left to Qt; a table's cells are left to the table's own test.
std::vector<QAccessibleInterface*> Tree(QAccessibleInterface* root) {
    std::vector<QAccessibleInterface*> all;
    for (int k = 0; k < root->childCount(); ++k) {
        QAccessibleInterface* child = root->child(k);
        EXPECT_NE(child, nullptr);
        if (child == nullptr) continue;
        EXPECT_EQ(child->parent(), root) << child->text(QAccessible::Name).toStdString();
        EXPECT_EQ(root->indexOfChild(child), k);
        all.push_back(child);
        // The menus are Qt's; a table's cells are read by their own test.
        if (child->role() == QAccessible::MenuBar || child->role() == QAccessible::Table) continue;
        for (QAccessibleInterface* below : Tree(child)) all.push_back(below);
    }
    return all;
}

// Gives the first match in depth-first order. The role is part of the search because a caption and
// the control it names can share a name. A miss is recorded as a failure but does not stop the
// test, so callers have to check for null before using the result.
QAccessibleInterface* Named(QAccessibleInterface* root, const QString& name, QAccessible::Role role) {
    for (QAccessibleInterface* i : Tree(root))
        if (i->role() == role && i->text(QAccessible::Name) == name) return i;
    ADD_FAILURE() << "nothing named " << name.toStdString();
    return nullptr;
}

class QtAccessibility : public QtBackendTest {
protected:
    QtAccessibility() {
        // The records are global and outlive a test, so they are reset before the window is built.
        m::ResetRecord();
        window_ = std::make_unique<forms::frmMine>();
        window_->Show();
    }
    ~QtAccessibility() override { window_.reset(); }

    qtui::QtForm& Form() { return static_cast<qtui::QtForm&>(window_->Form()); }
    MainWindowControls& C() { return window_->Controls(); }
    QAccessibleInterface* Root() { return QAccessible::queryAccessibleInterface(Form().Window()); }
    // A picture box is made of a frame and a client widget inside it; the frame is the one whose
    // interface is examined here.
    QAccessibleInterface* Of(platform::PictureBox* box) {
        return QAccessible::queryAccessibleInterface(static_cast<qtui::QtPictureBox*>(box)->Frame());
    }
    // Goes through the QAction, the way a click on the menu or its shortcut does, so the handler
    // runs as it would for a player.
    void Trigger(platform::MenuItem* item) { static_cast<qtui::QtMenuItem*>(item)->Action()->trigger(); }

    // The new game has to come first, since the board is then overwritten: all cells are cleared
    // and the given ones mined, with indices from 1. The counter is not touched and still starts
    // from the ten mines of the level.
    void NewGameWithMines(std::initializer_list<std::pair<int, int>> mines) {
        Trigger(window_->mnuGameNew);
        for (int i = 1; i <= m::intWidth; ++i)
            for (int j = 1; j <= m::intHeight; ++j) m::arrMines(i, j) = 0;
        for (auto [i, j] : mines) m::arrMines(i, j) = 1;
    }
    // Columns and rows count from 1 and a cell is 17 pixels wide, so 8 is the middle: column 5 is
    // hit at 4 * 17 + 8 = 76. The events go to the window, not to the widget, so Qt itself finds
    // the field under the point.
    void Click(Qt::MouseButton button, int column, int row) {
        QWidget* field = static_cast<qtui::QtPictureBox*>(C().picGame)->ClientWidget();
        const QPoint at = field->mapTo(Form().Window(), QPoint((column - 1) * 17 + 8, (row - 1) * 17 + 8));
        QTest::mousePress(Form().Window()->windowHandle(), button, {}, at);
        QTest::mouseRelease(Form().Window()->windowHandle(), button, {}, at);
    }
    std::unique_ptr<forms::frmMine> window_;
};

TEST_F(QtAccessibility, MainWindowIsAFrameOfNamedControlsWithoutThePictureHolders) {
    QAccessibleInterface* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->role(), QAccessible::Window);
    EXPECT_EQ(root->text(QAccessible::Name), Q("Вермо"));

    const struct {
        const char* name;
        QAccessible::Role role;
        const char* value;  // null: no value interface
        const char* description;
    } cases[] = {
        {"Осталось мин: 10", QAccessible::StatusBar, "10", ""},
        {"Новая игра", QAccessible::Button, nullptr, "весёлое лицо"},
        {"Время: 0", QAccessible::StaticText, "0", ""},
        {"Поле", QAccessible::Table, nullptr, "9 на 9, осталось мин: 10, игра не начата"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* i = Named(root, Q(c.name), c.role);
        if (i == nullptr) continue;
        EXPECT_EQ(i->text(QAccessible::Description), Q(c.description)) << c.name;
        EXPECT_FALSE(i->state().invisible) << c.name;
        QAccessibleValueInterface* value = i->valueInterface();
        EXPECT_EQ(value != nullptr, c.value != nullptr) << c.name;
        if (value != nullptr) {
            EXPECT_EQ(value->currentValue().toString(), Q(c.value)) << c.name;
        }
    }
    // The menu bar, the client area, the top panel and the four above; no holder of pictures.
    const std::vector<QAccessibleInterface*> tree = Tree(root);
    int images = 0, panes = 0, menuBars = 0;
    for (QAccessibleInterface* i : tree) {
        EXPECT_FALSE(i->state().invisible) << "an invisible " << i->role() << " in the tree";
        images += i->role() == QAccessible::Graphic;
        panes += i->role() == QAccessible::Pane;
        menuBars += i->role() == QAccessible::MenuBar;
    }
    EXPECT_EQ(images, 0) << "the field is a table";
    EXPECT_EQ(panes, 2);
    EXPECT_EQ(menuBars, 1);
    // Read in the order of the cases: the counter, the face, the time, the field.
    std::vector<QString> read;
    for (QAccessibleInterface* i : tree)
        if (i->role() != QAccessible::Pane && i->role() != QAccessible::MenuBar) read.push_back(i->text(QAccessible::Name));
    std::vector<QString> expected;
    for (const auto& c : cases) expected.push_back(Q(c.name));
    EXPECT_EQ(read, expected);
}

TEST_F(QtAccessibility, PlacesAreInTheScreensPixelsAtTheScaleOfTheRun) {
    const qreal scale = Form().Window()->screen()->devicePixelRatio();
    // The scale comes from the environment, so the same test serves runs at different scales;
    // without the variable it is 1.
    EXPECT_EQ(scale, qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble());
    const QPoint window = Form().Window()->mapToGlobal(QPoint(0, 0));
    // The field and the top panel lie in the client area, below the menu bar; a display's place
    // is inside the panel, and the face's takes the size of its picture.
    const QPoint client = Form().Client()->mapTo(Form().Window(), QPoint(0, 0));
    // Builds the expected place in logical pixels, from the window's corner down to the control,
    // and multiplies it by the scale at the end. At scale 2 a control at (100, 50) is expected at
    // (200, 100) with twice the size.
    const auto expect = [&](platform::Control& c, QPoint containerInClient, QAccessibleInterface* i) {
        ASSERT_NE(i, nullptr);
        const QRect logical(window + client + containerInClient + QPoint(qtui::Px(c.Left()), qtui::Px(c.Top())),
                            QSize(qtui::Px(c.Width()), qtui::Px(c.Height())));
        const QRect screen(logical.topLeft() * scale, logical.size() * scale);
        EXPECT_EQ(i->rect(), screen) << i->text(QAccessible::Name).toStdString();
    };
    expect(*C().picGame, {}, Of(C().picGame));
    // Measured from the panel's inner widget, since the controls are placed inside its border.
    const QPoint panel = static_cast<qtui::QtPictureBox*>(C().Picture1)->ClientWidget()->mapTo(Form().Client(), QPoint());
    expect(*C().picMines, panel, Of(C().picMines));
    expect(*C().picTimer, panel, Of(C().picTimer));
    // The face is an image, not a picture box, so it is looked up by role and name instead of
    // through Of.
    expect(*C().imgControl, panel, Named(Root(), Q("Новая игра"), QAccessible::Button));
    EXPECT_EQ(Root()->rect().size(), Form().Window()->size() * scale);
}

// Qt raises no event while no assistive tool listens, as offscreen; the AT-SPI test hears them.
TEST_F(QtAccessibility, AGameTellsTheFieldTheTimeAndTheCounterAsTheyChange) {
    Trigger(window_->mnuGameNew);
    EXPECT_EQ(Of(C().picGame)->text(QAccessible::Description), Q("9 на 9, осталось мин: 10, идёт игра"));

    C().tmrTime->Tick();
    C().tmrTime->Tick();
    EXPECT_EQ(Of(C().picTimer)->valueInterface()->currentValue(), QVariant(2));
    EXPECT_EQ(Of(C().picTimer)->text(QAccessible::Name), Q("Время: 2"));

    NewGameWithMines({{1, 1}});
    Click(Qt::RightButton, 5, 5);
    EXPECT_EQ(Of(C().picMines)->valueInterface()->currentValue(), QVariant(9));
    EXPECT_EQ(Of(C().picMines)->text(QAccessible::Name), Q("Осталось мин: 9"));
    EXPECT_EQ(Of(C().picGame)->text(QAccessible::Description), Q("9 на 9, осталось мин: 9, идёт игра"));
}

// The field is a table of its cells, each made when first asked for, where the mouse plays it.
TEST_F(QtAccessibility, TheFieldIsATableOfCellsWhereTheMousePlaysThem) {
    NewGameWithMines({{1, 1}});
    QAccessibleInterface* field = Of(C().picGame);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->role(), QAccessible::Table);
    QAccessibleTableInterface* table = field->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 9);
    EXPECT_EQ(table->columnCount(), 9);
    EXPECT_EQ(field->childCount(), 81);

    const qreal scale = Form().Window()->screen()->devicePixelRatio();
    QWidget* client = static_cast<qtui::QtPictureBox*>(C().picGame)->ClientWidget();
    QAccessibleInterface* cell = table->cellAt(2, 4);  // row 3, column 5
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(cell->text(QAccessible::Name), Q("строка 3, столбец 5: закрыта"));
    EXPECT_EQ(cell->parent(), field);
    EXPECT_EQ(field->indexOfChild(cell), 2 * 9 + 4);
    EXPECT_EQ(field->child(2 * 9 + 4), cell) << "made once, then kept";
    const QRect rect(client->mapToGlobal(QPoint(4 * 17, 2 * 17)) * scale, QSize(17, 17) * scale);
    EXPECT_EQ(cell->rect(), rect);
    EXPECT_EQ(field->childAt(rect.center().x(), rect.center().y()), cell);
    EXPECT_EQ(field->childAt(rect.left(), rect.top()), cell);
    EXPECT_EQ(field->childAt(rect.right() + 1, rect.top())->text(QAccessible::Name), Q("строка 3, столбец 6: закрыта"));

    // A right click where the cell says it lies sets the flag there; the cell reads it.
    Click(Qt::RightButton, 5, 3);
    EXPECT_EQ(cell->text(QAccessible::Name), Q("строка 3, столбец 5: флаг"));
}

TEST_F(QtAccessibility, AfterALossTheFacesPressActionStartsANewGame) {
    NewGameWithMines({{1, 1}});
    // The one mine lies under this cell, so a single click ends the game. No flag was set, hence
    // the count of 10 in the text below.
    Click(Qt::LeftButton, 1, 1);
    QAccessibleInterface* face = Named(Root(), Q("Новая игра"), QAccessible::Button);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Description), Q("грустное лицо: игра проиграна"));
    EXPECT_EQ(Of(C().picGame)->text(QAccessible::Description), Q("9 на 9, осталось мин: 10, игра проиграна"));
    ASSERT_NE(face->actionInterface(), nullptr);
    // Compares the whole list, so an additional action would fail as well as a missing one.
    EXPECT_EQ(face->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    // The interface found before the press is used again after it: the new game changes the face's
    // description without replacing the object.
    face->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_EQ(face->text(QAccessible::Description), Q("весёлое лицо"));
    EXPECT_EQ(Of(C().picGame)->text(QAccessible::Description), Q("9 на 9, осталось мин: 10, идёт игра"));
}

// Tab goes round the face and the field, the only stops; the focus shows only when the keyboard
// brought it. Space and Enter press the face, as F3 does; the field takes no key. (The focus
// events a tool follows are heard by the AT-SPI test: offscreen, Qt raises none.)
TEST_F(QtAccessibility, TabTakesTheFocusToTheFaceThenTheFieldWhichShowItOnlyThen) {
    QWidget* window = Form().Window();
    QWidget* face = &static_cast<qtui::QtImage*>(C().imgControl)->Widget();
    QWidget* field = static_cast<qtui::QtPictureBox*>(C().picGame)->Frame();
    QApplication::setActiveWindow(window);
    EXPECT_EQ(QApplication::focusWidget(), window) << "no Tab stop has the focus before Tab";
    const QImage faceBefore = Shot(*face), fieldBefore = Shot(*field);
    face->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(Shot(*face), faceBefore) << "a focus the keyboard did not bring does not show";
    window->setFocus(Qt::OtherFocusReason);

    const auto tab = [](bool back) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    };
    const struct {
        bool back;
        QWidget* focus;
    } steps[] = {{false, face}, {false, field}, {false, face}, {true, field}, {true, face}};
    for (const auto& step : steps) {
        tab(step.back);
        EXPECT_EQ(QApplication::focusWidget(), step.focus);
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(step.focus);
        EXPECT_TRUE(i->state().focusable && i->state().focused) << i->text(QAccessible::Name).toStdString();
    }
    EXPECT_NE(Shot(*face), faceBefore);
    EXPECT_EQ(Shot(*field), fieldBefore);

    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        m::GameFinished();
        QTest::keyClick(face, key);
        EXPECT_TRUE(m::blnPlaying) << key;
    }
    tab(false);
    EXPECT_EQ(Shot(*face), faceBefore);
    const QImage fieldFocused = Shot(*field);
    EXPECT_NE(fieldFocused, fieldBefore);
    // On the edge: the cells are drawn as they were.
    const int edge = static_cast<int>(2 * fieldFocused.devicePixelRatio());
    const QRect inside = fieldFocused.rect().adjusted(edge, edge, -edge, -edge);
    EXPECT_EQ(fieldFocused.copy(inside), fieldBefore.copy(inside));
    const std::vector<std::int16_t> cells(&m::arrCells(1, 1), &m::arrCells(1, 1) + 81);
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Left, Qt::Key_Down, Qt::Key_F, Qt::Key_1})
        QTest::keyClick(field, key);
    EXPECT_EQ(std::vector<std::int16_t>(&m::arrCells(1, 1), &m::arrCells(1, 1) + 81), cells);
    EXPECT_TRUE(m::blnPlaying);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST_F(QtAccessibility, CustomFieldDialogIsModalAndItsCaptionsNameTheBoxes) {
    // The checks run inside the callback. Without this flag the test would pass if no dialog
    // opened.
    bool inspected = false;
    // Has to be registered before the menu command is triggered, because the command does not
    // return until the dialog is closed.
    OnNextModal([&](QWidget& dialog) {
        inspected = true;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&dialog);
        EXPECT_EQ(root->role(), QAccessible::Dialog);
        EXPECT_EQ(root->text(QAccessible::Name), Q("Другой уровень"));
        EXPECT_TRUE(root->state().modal);
        // The boxes are matched with the names by position, so this also fixes the order in which
        // the dialog makes them: height, width, mines.
        const QList<QLineEdit*> boxes = dialog.findChildren<QLineEdit*>();
        const char* names[] = {"Высота:", "Ширина:", "Кол-во мин:"};
        ASSERT_EQ(boxes.size(), 3);
        for (int k = 0; k < 3; ++k) {
            QAccessibleInterface* box = QAccessible::queryAccessibleInterface(boxes[k]);
            EXPECT_EQ(box->role(), QAccessible::EditableText);
            EXPECT_EQ(box->text(QAccessible::Name), Q(names[k]));
            ASSERT_NE(box->textInterface(), nullptr);
            EXPECT_EQ(box->textInterface()->text(0, box->textInterface()->characterCount()), boxes[k]->text());
            // The whole text is selected as the dialog opens, so that typing replaces it.
            EXPECT_EQ(box->textInterface()->selectionCount(), k == 0 ? 1 : 0);
            const qreal scale = dialog.screen()->devicePixelRatio();
            EXPECT_EQ(box->rect(), QRect(boxes[k]->mapToGlobal(QPoint()) * scale, boxes[k]->size() * scale));
            QAccessibleInterface* caption = Named(root, Q(names[k]), QAccessible::StaticText);
            ASSERT_NE(caption, nullptr);
            // Read from the caption's side: the relation has to lead to exactly one element, the
            // box next to it. The best players' test reads the same link from the other end.
            const auto labelled = caption->relations(QAccessible::Labelled);
            ASSERT_EQ(labelled.size(), 1);
            EXPECT_EQ(labelled.first().first, box);
        }
        // OK is a caption with a click handler's look, not a button to Qt, so it appears as static
        // text.
        EXPECT_NE(Named(root, Q("OK"), QAccessible::StaticText), nullptr);
    });
    Trigger(window_->mnuGameLevelNew);
    EXPECT_TRUE(inspected);
}

TEST_F(QtAccessibility, BestPlayersWindowIsModalAndNamesItsTimesByTheirLevels) {
    m::arrRecords(1) = 7;
    m::arrRecords(2) = 1234;
    m::arrRecords(3) = 0;
    bool inspected = false;
    OnNextModal([&](QWidget& window) {
        inspected = true;
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&window);
        EXPECT_EQ(root->role(), QAccessible::Dialog);
        EXPECT_EQ(root->text(QAccessible::Name), Q("Лучшие игроки"));
        EXPECT_TRUE(root->state().modal);
        const struct {
            const char* name;
            int value;
        } times[] = {{"Новички: 7", 7}, {"Любители: 123", 123}, {"Профессионалы: 0", 0}};
        for (const auto& t : times) {
            // The caption and the time it names carry the same name; the time has the value.
            QAccessibleInterface* time = nullptr;
            for (QAccessibleInterface* i : Tree(root))
                if (i->text(QAccessible::Name) == Q(t.name) && i->valueInterface() != nullptr) time = i;
            ASSERT_NE(time, nullptr) << t.name;
            EXPECT_EQ(time->valueInterface()->currentValue(), QVariant(t.value)) << t.name;
            const auto label = time->relations(QAccessible::Label);
            ASSERT_EQ(label.size(), 1);
            EXPECT_EQ(label.first().first->role(), QAccessible::StaticText);
        }
    });
    Trigger(window_->mnuWinners);
    EXPECT_TRUE(inspected);
}

}  // namespace
